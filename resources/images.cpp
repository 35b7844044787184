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
    QIcon icon;
    icon.addFile(QStringLiteral(":/glyphs/%1.png").arg(name), QSize(), QIcon::Normal);
    icon.addFile(QStringLiteral(":/glyphs/%1-disabled.png").arg(name), QSize(), QIcon::Disabled);
    return icon;
}

QIcon ProgramIcon()
{
    InitImages();
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/quillex-engels-%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace qe
