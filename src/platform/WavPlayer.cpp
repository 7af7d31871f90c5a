#include "WavPlayer.h"

#include <QSoundEffect>
#include <QThread>
#include <QUrl>

namespace qz {
namespace {

// Only a handful of sounds exist; the bound keeps an unexpected caller from piling up decoders.
constexpr qsizetype kMaxCachedEffects = 16;

}  // namespace

WavPlayer::WavPlayer(QObject* parent) : QObject(parent) {}

void WavPlayer::Play(const QString& filePath)
{
    if (filePath.isEmpty())
        return;
    if (QThread::currentThread() == thread())
        PlayHere(filePath);
    else
        QMetaObject::invokeMethod(
            this, [this, filePath] { PlayHere(filePath); }, Qt::QueuedConnection);
}

void WavPlayer::PlayHere(const QString& filePath)
{
    // A file that failed to load, or a machine without an output device, just stays silent.
    EffectFor(filePath)->play();
}

QSoundEffect* WavPlayer::EffectFor(const QString& filePath)
{
    if (QSoundEffect* cached = effects_.value(filePath)) {
        if (cached->status() != QSoundEffect::Error)
            return cached;
        // The file may have been missing or broken last time; load it afresh.
        effects_.remove(filePath);
        cached->deleteLater();
    }
    if (effects_.size() >= kMaxCachedEffects) {
        for (QSoundEffect* effect : std::as_const(effects_))
            effect->deleteLater();
        effects_.clear();
    }
    auto* effect = new QSoundEffect(this);
    effect->setSource(QUrl::fromLocalFile(filePath));
    effects_.insert(filePath, effect);
    return effect;
}

}  // namespace qz
