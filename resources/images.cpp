#include "resources/images.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QStringList>

#include <future>
#include <map>
#include <system_error>
#include <vector>

// The images live in a static library: without a reference from the program
// the linker would drop them, so they are registered explicitly.
static void InitImageResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace qe {

namespace {

// Our images are PNGs and read as such: a reader that may guess the format
// (as QIcon::addFile's does) first loads and asks every image-format plugin
// of the system (GIF, ICO, JPEG with libjpeg), which slows the start.
QImage ReadPng(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QString GlyphPath(const QString& name, bool disabled)
{
    return disabled ? QStringLiteral(":/glyphs/%1-disabled.png").arg(name)
                    : QStringLiteral(":/glyphs/%1.png").arg(name);
}

// One size only: the window system is handed every size of a window's icon
// when the window is first shown, which would slow the start. The desktop's
// menus take the installed icons in all sizes.
QString ProgramIconPath()
{
    return QStringLiteral(":/icons/quillex-engels-64.png");
}

using Images = std::map<QString, QImage>;

// The images read ahead (DecodeImagesAhead), by path: the icon, needed
// first, and the glyphs, each read in a thread of their own. Only the GUI
// thread touches these.
std::vector<std::future<Images>>& Ahead()
{
    static std::vector<std::future<Images>> ahead;
    return ahead;
}

Images& ReadAhead()
{
    static Images images;
    return images;
}

QImage Image(const QString& path)
{
    for (auto& ahead : Ahead()) {
        if (ReadAhead().count(path) > 0)
            break;
        if (ahead.valid())
            ReadAhead().merge(ahead.get());
    }
    const auto found = ReadAhead().find(path);
    return found != ReadAhead().end() ? found->second : ReadPng(path);
}

std::future<Images> ReadInThread(const QStringList& paths)
{
    return std::async(std::launch::async, [paths] {
        Images images;
        for (const QString& path : paths)
            images.emplace(path, ReadPng(path));
        return images;
    });
}

QPixmap Pixmap(const QString& path)
{
    return QPixmap::fromImage(Image(path));
}

}  // namespace

void InitImages()
{
    static const bool done = [] {
        InitImageResources();
        return true;
    }();
    (void)done;
}

void DecodeImagesAhead()
{
    InitImages();
    if (!Ahead().empty() || !ReadAhead().empty())
        return;
    QStringList glyphs;
    for (const char* name : {"ok", "leeg", "toevoegen", "print", "sluiten"})
        for (const bool disabled : {false, true})
            glyphs.push_back(GlyphPath(QLatin1String(name), disabled));
    try {
        Ahead().push_back(ReadInThread({ProgramIconPath()}));
        Ahead().push_back(ReadInThread(glyphs));
    } catch (const std::system_error&) {
        // No thread to be had: each image is read when it is asked for.
    }
}

void WaitForImagesAhead()
{
    for (auto& ahead : Ahead())
        if (ahead.valid())
            ReadAhead().merge(ahead.get());
}

QIcon Glyph(const QString& name)
{
    InitImages();
    QIcon icon;
    icon.addPixmap(Pixmap(GlyphPath(name, false)), QIcon::Normal);
    icon.addPixmap(Pixmap(GlyphPath(name, true)), QIcon::Disabled);
    return icon;
}

QIcon ProgramIcon()
{
    InitImages();
    return QIcon(Pixmap(ProgramIconPath()));
}

void UseProgramIcon()
{
    if (QGuiApplication::windowIcon().isNull())
        QGuiApplication::setWindowIcon(ProgramIcon());
}

}  // namespace qe
