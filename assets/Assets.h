#pragma once
// The client's pictures (resources ":/pictures/…" and ":/icons/…", listed in assets/README.md).
#include <QPixmap>
#include <QSize>
#include <QString>

namespace qz {

// Draws the SVG resource `path` at `size` (logical pixels) for a screen of `devicePixelRatio`,
// so it stays sharp on high-density screens. A missing or broken picture gives a null pixmap.
QPixmap svgPicture(const QString& path, QSize size, qreal devicePixelRatio);

}  // namespace qz
