/*
 * Setters for the panel's plain state. Each one emits changed() so that bound views redraw. The
 * three adapter methods keep connected, adapterUnusable and accessDenied consistent with one
 * another.
 */
#include "link/ServoPanel.h"

void ServoPanel::resetIdentityLabels()
{
    // Labels on both pages go back to their bare prefixes.
    cxlblServoName = cxlbl5 = kServoNamePrefix;
    cxlblManuf = cxlbl6 = kManufacturePrefix;
    cxlblFirm = cxlbl7 = kFirmwarePrefix;
    emit changed();
}

void ServoPanel::ShowConnection(bool isConnected)
{
    connected = isConnected;
    adapterUnusable = false;
    accessDenied = false;
    emit changed();
}

void ServoPanel::ShowUnusableAdapter()
{
    connected = false;
    adapterUnusable = true;
    accessDenied = false;
    emit changed();
}

void ServoPanel::ShowDeniedAdapter()
{
    // Reuses the unusable state and then sets the denied flag, so views receive two changed()
    // signals; only the second one carries the final flags.
    ShowUnusableAdapter();
    accessDenied = true;
    emit changed();
}

void ServoPanel::setEditorFilled()
{
    // Emits changed() only on the first fill; later calls do nothing.
    if (editorFilled) return;
    editorFilled = true;
    emit changed();
}

void ServoPanel::setActivePage(EditorPage page)
{
    activePage = page;
    emit changed();
}

void ServoPanel::setDefaultEnabled(bool enabled)
{
    defaultEnabled = enabled;
    emit changed();
}

void ServoPanel::setUpfEnabled(bool enabled)
{
    upfEnabled = enabled;
    emit changed();
}
