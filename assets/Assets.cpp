/*
 * Renders an SVG into a transparent pixmap of size × ratio (a ratio of zero or less becomes 1) and
 * tags it with that ratio. An invalid SVG or an empty size gives a null pixmap.
 */
#include "Assets.h"

#include <QPainter>
#include <QSvgRenderer>

namespace qz {

QPixmap svgPicture(const QString& path, QSize size, qreal devicePixelRatio) {
    QSvgRenderer renderer(path);
    if (!renderer.isValid() || size.isEmpty())
        return {};
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QPixmap pixmap(size * ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

}  // namespace qz
