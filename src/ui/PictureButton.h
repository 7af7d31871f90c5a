#pragma once
// A picture button made of two pictures at the same place, a normal one and a highlighted one
// (hidden at start). Entering the normal picture shows the highlighted one; leaving the
// highlighted picture, or pressing it when `restoreOnPress` is set, brings the normal one back.
// Clicks land on the highlighted picture, which is under the mouse.
#include <QObject>
#include <functional>

namespace qz {

class ClickableLabel;

class PictureButton : public QObject {
    Q_OBJECT
public:
    struct Options {
        bool soundOnEnter = true;     // play the click sound when the mouse enters
        bool restoreOnPress = false;  // a press brings the normal picture back
    };

    PictureButton(ClickableLabel* normal, ClickableLabel* highlighted, Options options);

    ClickableLabel* normal() const { return normal_; }
    ClickableLabel* highlighted() const { return highlighted_; }

signals:
    void clicked();

private:
    void showHighlighted();
    void showNormal();

    ClickableLabel* normal_;
    ClickableLabel* highlighted_;
    Options options_;
};

// Makes a text link white, red while the mouse is over it, with the click sound on entering.
void styleAsLink(ClickableLabel* link);

}  // namespace qz
