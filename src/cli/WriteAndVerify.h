#pragma once

#include "cli/ParameterImages.h"

#include <QStringList>

class Workbench;

// A parameter file made ready for the servo on the adapter: its present image and the image a
// write of the file leaves on it. A .svo goes through Open into the editor and is sent by Write
// from there, as in the window; a .json is assembled by the readable format and sent as it is.
struct WritePlan {
    int code = 0;  // kExitOk, or the exit code of the failure
    QString error;
    ParameterImage present;
    ParameterImage target;
    bool throughEditor = false;
};

WritePlan PlanWrite(Workbench& bench, const QString& path);

struct WriteResult {
    int code = 0;  // kExitOk, kExitDevice (the write or the read-back failed) or kExitMismatch
    QString error;
    QStringList differences;  // on a mismatch: what was written against what the servo holds
    bool logged = false;      // the error is Write's own log line, already shown
};

// Writes the plan's image as Write does, reads it back and compares.
WriteResult WriteAndVerify(Workbench& bench, const WritePlan& plan);
