/*
 * Wires a pair of clickable labels into one picture button that swaps pictures on hover, and
 * styles text labels as links. The constructor stacks the highlighted label on the normal one and
 * connects enter, leave, press and click. showHighlighted and showNormal only swap which label is
 * visible, so that visibility is the button's whole state.
 */
#include "PictureButton.h"

#include "ClickSound.h"
#include "ClickableLabel.h"

namespace qz {

// The normal label is the QObject parent, so the button is deleted together with it.
PictureButton::PictureButton(ClickableLabel* normal, ClickableLabel* highlighted, Options options)
    : QObject(normal), normal_(normal), highlighted_(highlighted), options_(options)
{
    // Copying the normal label's geometry puts both pictures on the same spot, so the swap does
    // not shift anything on screen.
    highlighted_->setGeometry(normal_->geometry());
    highlighted_->hide();
    normal_->setCursor(Qt::PointingHandCursor);
    highlighted_->setCursor(Qt::PointingHandCursor);
    connect(normal_, &ClickableLabel::entered, this, &PictureButton::showHighlighted);
    connect(highlighted_, &ClickableLabel::left, this, &PictureButton::showNormal);
    if (options_.restoreOnPress)
        connect(highlighted_, &ClickableLabel::pressed, this, &PictureButton::showNormal);
    connect(highlighted_, &ClickableLabel::clicked, this, &PictureButton::clicked);
}

void PictureButton::showHighlighted()
{
    if (options_.soundOnEnter)
        PlayClickSound();
    normal_->hide();
    highlighted_->show();
    // Raising keeps the highlighted label above its siblings, so it receives the press and click
    // that follow.
    highlighted_->raise();
}

void PictureButton::showNormal()
{
    highlighted_->hide();
    normal_->show();
}

void styleAsLink(ClickableLabel* link)
{
    // Each call replaces the link's whole style sheet with a single colour rule.
    const auto paint = [link](const char* colour) {
        link->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
    };
    paint("white");
    link->setTextFormat(Qt::PlainText);
    link->setCursor(Qt::PointingHandCursor);
    QObject::connect(link, &ClickableLabel::entered, link, [paint] {
        paint("red");
        PlayClickSound();
    });
    QObject::connect(link, &ClickableLabel::left, link, [paint] { paint("white"); });
}

}  // namespace qz
