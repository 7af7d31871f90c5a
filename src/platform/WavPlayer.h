#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QSoundEffect;

namespace qz {

// Plays WAV files asynchronously with one cached sound effect per file, so a sound played often
// (a click on every hover) is decoded once. Lives on the application's main thread; Play() may be
// called from any thread and is forwarded there.
class WavPlayer : public QObject {
    Q_OBJECT

public:
    explicit WavPlayer(QObject* parent = nullptr);

    void Play(const QString& filePath);

private:
    void PlayHere(const QString& filePath);
    QSoundEffect* EffectFor(const QString& filePath);

    QHash<QString, QSoundEffect*> effects_;
};

}  // namespace qz
