/*
 * Setters for ShownServo. Each one emits changed(). The identity setters write only the slot of
 * the page given: cxtbsht4 has its own slot, and every other page shares the first slot.
 */
#include "link/ShownServo.h"

void ShownServo::setName(EditorPage page, const QString& name)
{
    identities_[index(page)].name = name;
    emit changed();
}

void ShownServo::setProductionDate(EditorPage page, const QString& date)
{
    identities_[index(page)].productionDate = date;
    emit changed();
}

void ShownServo::setFirmware(EditorPage page, const QString& firmware)
{
    identities_[index(page)].firmware = firmware;
    emit changed();
}

void ShownServo::clearIdentities()
{
    identities_.fill({});
    emit changed();
}

void ShownServo::setAdapter(AdapterStatus status)
{
    adapter_ = status;
    emit changed();
}

void ShownServo::setEditorFilled()
{
    // The editor stays filled once it is filled, and repeat calls emit nothing.
    if (editorFilled_) return;
    editorFilled_ = true;
    emit changed();
}

void ShownServo::setActivePage(EditorPage page)
{
    activePage_ = page;
    emit changed();
}
