#include "StaticPages.h"

#include <QFile>
#include <QString>

#include <stdexcept>

namespace qz::server {
namespace {

constexpr const char* kPaths[] = {
    "/login2.html", "/liaotian.html", "/userView.html", "/tupian.html", "/tv.html", "/tuiguang.html", nullptr,
};

std::string readResource(const char* path)
{
    QFile file(QStringLiteral(":/qzpages") + QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("page missing from the program's resources: ") + path);
    return file.readAll().toStdString();
}

}  // namespace

StaticPages::StaticPages()
{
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
