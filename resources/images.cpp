#include "resources/images.h"

// The images live in a static library: without a reference from the program
// the linker would drop them, so they are registered explicitly.
static void InitImageResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace qe {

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
    // Giving the size spares reading every image at start-up just to learn it.
    const QSize size = name == QLatin1String("sluiten") ? QSize(18, 18) : QSize(16, 16);
    QIcon icon;
    icon.addFile(QStringLiteral(":/glyphs/%1.png").arg(name), size, QIcon::Normal);
    icon.addFile(QStringLiteral(":/glyphs/%1-disabled.png").arg(name), size, QIcon::Disabled);
    return icon;
}

QIcon ProgramIcon()
{
    InitImages();
    // One size only: the window system is handed every size of a window's
    // icon when the window is first shown, which would slow the start. The
    // desktop's menus take the installed icons in all sizes.
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/quillex-engels-64.png"), QSize(64, 64));
    return icon;
}

}  // namespace qe
