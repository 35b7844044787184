#include "printing/printer.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace qe {

std::unique_ptr<Printer> OpenPrinterModule(const QStringList& files, QString& error)
{
    QString file;
    for (const QString& candidate : files) {
        if (QDir::isAbsolutePath(candidate) && QFileInfo::exists(candidate)) {
            file = candidate;
            break;
        }
    }
    if (file.isEmpty()) {
        error = QStringLiteral("not found: ") + files.join(QStringLiteral(", "));
        return nullptr;
    }
    // Bound at once, so that a module that does not fit fails here and not
    // in the middle of a printout; kept loaded for the rest of the run, as
    // the printer it makes lives that long.
    void* module = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        error = QString::fromLocal8Bit(dlerror());
        return nullptr;
    }
    auto* make = reinterpret_cast<MakePrinterFunction>(dlsym(module, PrinterModuleEntry));
    if (make == nullptr) {
        error = file + QStringLiteral(": no entry ") + QLatin1String(PrinterModuleEntry);
        dlclose(module);
        return nullptr;
    }
    return std::unique_ptr<Printer>(make());
}

}  // namespace qe
