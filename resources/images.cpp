#include "resources/images.h"

#include <QImageReader>
#include <QPixmap>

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
QPixmap ReadPng(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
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

QIcon Glyph(const QString& name)
{
    InitImages();
    QIcon icon;
    icon.addPixmap(ReadPng(QStringLiteral(":/glyphs/%1.png").arg(name)), QIcon::Normal);
    icon.addPixmap(ReadPng(QStringLiteral(":/glyphs/%1-disabled.png").arg(name)), QIcon::Disabled);
    return icon;
}

QIcon ProgramIcon()
{
    InitImages();
    // One size only: the window system is handed every size of a window's
    // icon when the window is first shown, which would slow the start. The
    // desktop's menus take the installed icons in all sizes.
    return QIcon(ReadPng(QStringLiteral(":/icons/quillex-engels-64.png")));
}

}  // namespace qe
