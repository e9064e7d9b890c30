/*
 * Saves and loads the .svc engineering files. Save builds a 512-byte plaintext from the servo's
 * name and the given bytes, encrypts it with xs1 under the high-level key, and writes it whole.
 * Load reads at most one byte beyond the allowed size and decrypts the first 512 bytes in place.
 * ParseSvcPlaintext then checks the file's name against the servo's before the bytes are copied
 * into the working block. Refusals by content are logged to cxm1 with the fixed error lines.
 */
#include "files/EngineeringFiles.h"

#include "cipher/TXAes.h"
#include "files/DialogFilters.h"
#include "files/FileAccess.h"
#include "files/SvcFormat.h"
#include "link/LinkState.h"
#include "link/MessageLog.h"
#include "link/ServoText.h"
#include "platform/UserSeams.h"

#include <algorithm>

namespace {

const QString kNotConfigFile = QStringLiteral("Error 701:Can't Open config file!");
const QString kIncorrectConfigFile = QStringLiteral("Error 702:Incorrect config file!");

// Both are a servo's 8-bit name bytes; letter case is told apart on their characters.
bool SameNameIgnoringCase(std::string_view inFile, std::string_view servoName)
{
    // Both names go through ServoText, so letter case is compared on decoded characters rather
    // than raw bytes.
    return ServoText(inFile).compare(ServoText(servoName), Qt::CaseInsensitive) == 0;
}

}  // namespace

EngineeringFiles::EngineeringFiles(const LinkState& state, MessageLog& log, FileDialogs& dialogs, ErrorBox& errors,
                                   const TXAes& xs1, const HighLevelKey& key)
    : state_(state), cxm1_(log), dialogs_(dialogs), errors_(errors), xs1_(xs1), key_(key)
{
}

HighLevelSave EngineeringFiles::SaveHighLevelFile(const std::uint8_t* block, unsigned count, const FileChoice& file)
{
    const SvcPlaintext plaintext = BuildSvcPlaintext(state_.ServoNameText, {block, count});
    SvcPlaintext ciphertext{};
    // Encryption writes into a separate buffer, leaving the plaintext as built.
    xs1_.AESEncBuf(plaintext.data(), kSvcSize, ciphertext.data(), key_.key.data(), key_.iv.data());

    // A path given in the choice skips the dialog; otherwise the dialog opens on its .svc entry.
    const auto path = file.path ? file.path : dialogs_.getSaveFileName(kSaveDialogFilters, kSaveSvcEntry);
    // A cancelled dialog gives no path, and nothing is written.
    if (!path) return HighLevelSave::Cancelled;
    return WriteWholeFile(*path, QByteArrayView(ciphertext.data(), qsizetype(ciphertext.size())), errors_)
               ? HighLevelSave::Saved
               : HighLevelSave::Failed;
}

HighLevelLoad EngineeringFiles::LoadHighLevelFile(WorkingBlock& destination, const FileChoice& choice)
{
    const auto path = choice.path ? choice.path : dialogs_.getOpenFileName(kOpenDialogFilters, kOpenSvcEntry);
    if (!path) return HighLevelLoad::Refused;
    // Reading one byte more than the maximum tells a file of exactly the maximum size from a
    // larger one.
    const auto content = ReadFileStart(*path, kSvcMaxFileSize + 1, errors_);
    // ReadFileStart has already shown the failure, so this returns Aborted without a log line.
    if (!content) return HighLevelLoad::Aborted;
    // An oversize file is refused without a log line, unlike a refusal by content.
    if (content->size() > qsizetype(kSvcMaxFileSize)) return HighLevelLoad::Refused;

    // Only the first 512 bytes count; a shorter file leaves zeros after its end.
    SvcPlaintext plaintext{};
    // For example, a 300-byte file fills bytes 0 to 299 and leaves the rest zero, while a file
    // longer than 512 bytes contributes only its first 512.
    std::copy_n(content->constData(), std::min(content->size(), qsizetype(kSvcSize)), plaintext.begin());
    // Decryption runs in place on the same 512-byte buffer.
    xs1_.AESDecBuf(plaintext.data(), kSvcSize, plaintext.data(), key_.key.data(), key_.iv.data());

    const SvcContent file = ParseSvcPlaintext(plaintext, state_.ServoNameText, SameNameIgnoringCase);
    switch (file.verdict) {
    case SvcVerdict::NotConfigFile:
        cxm1_.append(kNotConfigFile);
        return HighLevelLoad::Refused;
    case SvcVerdict::Incorrect:
        cxm1_.append(kIncorrectConfigFile);
        return HighLevelLoad::Refused;
    case SvcVerdict::Accepted:
        break;
    }
    // The accepted bytes overwrite the start of the destination, which must hold at least
    // file.bytes.size() bytes.
    std::copy(file.bytes.begin(), file.bytes.end(), destination.begin());
    return HighLevelLoad::Loaded;
}
