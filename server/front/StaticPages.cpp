/*
 * Loads every page listed in kPaths from the compiled Qt resources once, at construction, and then
 * answers lookups by request path from that in-memory map.
 */
#include "front/StaticPages.h"

#include <QFile>
#include <QString>

#include <stdexcept>

namespace qz::server {
namespace {

// The nullptr at the end marks where the list stops, both for the constructor's loop and for
// callers of pagePaths.
constexpr const char* kPaths[] = {
    "/",        "/login2.html",   "/liaotian.html", "/userView.html", "/tupian.html",
    "/tv.html", "/tuiguang.html", "/Plus/Live/",    nullptr,
};

// A folder's page is its index.html, as a web server's.
std::string readResource(std::string_view path)
{
    QString file = QStringLiteral(":/qzpages") + QString::fromLatin1(path.data(), qsizetype(path.size()));
    // Example: "/Plus/Live/" is read from ":/qzpages/Plus/Live/index.html".
    if (path.ends_with('/'))
        file += QStringLiteral("index.html");
    QFile resource(file);
    if (!resource.open(QIODevice::ReadOnly))
        throw std::runtime_error("page missing from the program's resources: " + file.toStdString());
    return resource.readAll().toStdString();
}

}  // namespace

StaticPages::StaticPages()
{
    // A missing resource throws here, so construction fails instead of serving only some of the
    // pages.
    for (const char* const* p = kPaths; *p; ++p)
        pages_.emplace(*p, readResource(*p));
}

const std::string* StaticPages::find(std::string_view path) const
{
    const auto it = pages_.find(path);
    return it == pages_.end() ? nullptr : &it->second;
}

const char* const* StaticPages::pagePaths()
{
    return kPaths;
}

}  // namespace qz::server
