/*
 * Test-rig helpers: files read and written in the rig's temporary directory, the editor's values
 * captured as an assembled block, and an AES-encrypted engineering file built from text.
 */
#include "FilesRig.h"

#include "params/commands/KindParameters.h"

#include <QFile>
#include <algorithm>

QString FilesRig::writeFile(const QString& name, const QByteArray& bytes) const
{
    QFile file(path(name));
    // An open failure or a short write returns an empty path, so the name of a partly written file
    // is never handed back.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return file.fileName();
}

QByteArray FilesRig::readFile(const QString& name) const
{
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

WorkingBlock FilesRig::editorFingerprint()
{
    WorkingBlock block{};
    blocks.BuildParameters(session.state.ServoKind, block.data());
    return block;
}

QByteArray SvcFile(const std::string& text, const HighLevelKey& key)
{
    SvcPlaintext plaintext{};
    std::copy_n(text.begin(), std::min(text.size(), plaintext.size()), plaintext.begin());
    QByteArray file(qsizetype(kSvcSize), '\0');
    TXAes().AESEncBuf(plaintext.data(), kSvcSize, reinterpret_cast<unsigned char*>(file.data()), key.key.data(),
                      key.iv.data());
    return file;
}
