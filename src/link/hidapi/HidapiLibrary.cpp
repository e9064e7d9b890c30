/*
 * Shares one library object while any holder keeps it: acquire reuses the live object through a
 * static weak pointer or makes a new one, which calls hid_init on creation and hid_exit on
 * destruction.
 */
#include "link/hidapi/HidapiLibrary.h"

#include <QDebug>
#include <QString>
#include <hidapi.h>

std::shared_ptr<HidapiLibrary> HidapiLibrary::acquire()
{
    static std::weak_ptr<HidapiLibrary> current;
    auto library = current.lock();
    if (!library) {
        library.reset(new HidapiLibrary);
        current = library;
    }
    return library;
}

HidapiLibrary::HidapiLibrary()
{
    // Enumeration then finds nothing and every open fails, which the caller reports.
    if (hid_init() != 0)
        qWarning().noquote() << "hidapi could not be initialised:"
                             << QString::fromWCharArray(hid_error(nullptr));
}

HidapiLibrary::~HidapiLibrary()
{
    hid_exit();
}
