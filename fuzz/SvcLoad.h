#pragma once

// Loads one engineering file the way Shift+Write does and checks what a refusal must keep.

#include "FuzzSupport.h"
#include "files/FilesRig.h"

namespace fuzz {

inline FilesRig& SvcRig()
{
    static FilesRig* rig = [] {
        EnsureApplication();
        static FilesRig kept(kKind850);
        return &kept;
    }();
    return *rig;
}

inline void LoadSvc(const QByteArray& file)
{
    FilesRig& rig = SvcRig();
    static const QString path = ScratchFile(QStringLiteral("in.svc"));
    WriteInput(path, file);
    rig.clearRecords();
    rig.dialogs.shown.clear();  // kept over millions of runs, the record alone would fill the memory
    rig.dialogs.answers = {path};
    WorkingBlock destination;
    destination.fill(0xEE);
    const WorkingBlock before = destination;

    const HighLevelLoad result = rig.engineering.LoadHighLevelFile(destination, {});

    Require(rig.errors.texts.isEmpty(), "a readable file showed an error");
    if (result == HighLevelLoad::Loaded) {
        Require(file.size() <= qsizetype(kSvcMaxFileSize), "an oversized file was loaded");
        Require(rig.log().isEmpty(), "an accepted file logged");
        return;
    }
    Require(result == HighLevelLoad::Refused, "a readable file aborted the command");
    Require(destination == before, "a refused file changed the block");
    // An oversized file is refused unread and says nothing; any other refusal says why.
    const QStringList refusals[] = {{QStringLiteral("Error 701:Can't Open config file!")},
                                    {QStringLiteral("Error 702:Incorrect config file!")}};
    Require(file.size() > qsizetype(kSvcMaxFileSize) ? rig.log().isEmpty()
                                                     : (rig.log() == refusals[0] || rig.log() == refusals[1]),
            "a refused file without its message");
}

}  // namespace fuzz
