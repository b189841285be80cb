// The FBX 6 reader's video records: file names and embedded content, which
// the textures whose files are gone take.
#include <fbxfilesdk/fbx/KFbxReaderFbx6Pass.h>

#include <fbxfilesdk/core/KFbxDocumentFileNames.h>
#include <fbxfilesdk/core/KFbxPath.h>
#include <fbxfilesdk/core/KFbxSdkManager.h>
#include <fbxfilesdk/core/KFbxTakenFiles.h>
#include <fbxfilesdk/fbx/KFbx.h>
#include <fbxfilesdk/fbx/KFbxReaderFbx6Fields.h>
#include <fbxfilesdk/fbx/MediaExtraction.h>
#include <fbxfilesdk/geometry/KFbxTexture.h>
#include <fbxfilesdk/scene/KFbxImageBuffer.h>
#include <fbxfilesdk/scene/KFbxImageConverter.h>
#include <fbxfilesdk/scene/KFbxScene.h>
#include <fbxfilesdk/scene/KFbxVideo.h>

#include <platform/os/File.h>
#include <platform/os/FileSizeSignalBlock.h>
#include <platform/os/Folder.h>
#include <platform/os/System.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>

namespace fbxsdk_2006_11_1 {

using namespace fbx6read;

namespace {

// The base name the record gives: whatever folders it names are ignored,
// so a file cannot make the reader write anywhere but its media folder.
// Both separators count: the name may come from another system.
std::string MediaBaseName(const KString& fileName) {
    const std::string name = fileName.Buffer();
    const std::size_t cut = name.find_last_of("/\\");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

// Content that a converter turned into a TIFF image when the file was
// written: TIFF bytes under a name that is not a TIFF file's.
bool IsConvertedContent(const KString& fileName, const void* bytes, int size) {
    if (bytes == nullptr || size < 4) {
        return false;
    }
    const auto* b = static_cast<const unsigned char*>(bytes);
    const bool tiff = (b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0) ||
                      (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42);
    const KString extension = KFbxExtractExtension(fileName).Lower();
    return tiff && extension != "tif" && extension != "tiff";
}

// The medium's bytes in its own format: the TIFF image turned back by the
// first converter that knows the name's extension. Converters read and
// write files by name, so the image is turned back in a folder of our own,
// never in the media folder, whose path may lead elsewhere by now; only its
// bytes go there. False, and the TIFF kept as the medium, when no converter
// turns it back, so the content is never lost for want of one.
bool ConvertBack(KFbxSdkManager& manager, const std::string& name, const void* bytes, std::size_t size,
                 bool originalFormat, std::string& converted) {
    const KFbxClassId classId = KFbxImageConverter::ClassId;
    const int converters = classId == KFbxClassId() ? 0 : manager.GetObjectCount(classId);
    std::string folder;
    if (converters == 0 || !qalimor::os::Folder::IsPlainName(name.c_str()) ||
        !qalimor::os::MakeTemporaryFolder(folder)) {
        return false;
    }
    const KString fileName((folder + "/" + name).c_str());
    bool done = false;
    if (std::FILE* file = qalimor::os::OpenFile(fileName.Buffer(), "wb")) {
        // A medium past the size limit is kept as it is, and ends nothing.
        const bool written = [&] {
            const qalimor::os::FileSizeSignalBlock sizeLimitFails;
            return std::fwrite(bytes, 1, size, file) == size && std::fflush(file) == 0;
        }();
        KFbxImageBuffer image;
        image.SetOriginalFormat(originalFormat);
        image.SetFileName(fileName);
        if (std::fclose(file) == 0 && written && KFbxImageConverter::ReadTiffImage(fileName, &image, false)) {
            for (int i = 0; i < converters && !done; ++i) {
                auto* converter = static_cast<KFbxImageConverter*>(manager.GetObject(classId, i));
                done = converter != nullptr && converter->Convert(1, fileName, &image) &&
                       qalimor::os::ReadRegularFile(fileName.Buffer(), std::numeric_limits<int>::max(), converted);
            }
        }
    }
    qalimor::os::RemoveFile(fileName.Buffer());
    qalimor::os::RemoveEmptyDirectory(folder.c_str());
    return done;
}

}  // namespace

KString KFbxReaderFbx6Pass::FoundFileName(const KString& fileName, const KString& relativeName, bool& there) const {
    // A file lists its textures in the order of their videos, which name
    // the same files: a record that names what the next one looked for
    // named takes what was found.
    if (mFoundNext < mFound.size()) {
        const FoundFile& next = mFound[mFoundNext];
        if (next.mFileName == fileName && next.mRelativeName == relativeName) {
            ++mFoundNext;
            there = next.mThere;
            return next.mFound;
        }
    }
    const bool overContent = mCarriedFiles.count(fileName.Buffer()) != 0;
    bool refused = false;
    std::string why;
    KString found = TakenFile(fileName, overContent, refused, why);
    there = !found.IsEmpty();
    if (!there && !mFile.GetFileName().IsEmpty()) {
        const KString beside = DocumentFolder().Find(relativeName, Trust(overContent));
        there = !beside.IsEmpty();
        if (there) found = beside;
    }
    if (!there) found = KeptName(fileName, refused, why);
    NoteTaken(found, overContent);
    mFound.push_back(FoundFile{fileName, relativeName, found, there});
    return found;
}

KString KFbxReaderFbx6Pass::KeptName(const KString& fileName, bool refused, const std::string& why) const {
    // A name is what the file says: it stays, whatever became of the file.
    // Only the file is declined, and every export that opens the name
    // judges again what it leads to then.
    if (refused && mMessages != nullptr) {
        *mMessages += KString("The file \"") + fileName + "\" is not taken, its name is kept: " + why.c_str() + ".\n";
    }
    return fileName;
}

void KFbxReaderFbx6Pass::NoteTaken(const KString& name, bool overContent) const {
    if (name.IsEmpty()) return;
    KFbxTakenFiles::Taken taken;
    if (!overContent && mExtraction != nullptr) taken.mModelOwner = mExtraction->ModelOwner();
    mScene.GetTakenFiles().Note(name.Buffer(), taken);
}

KString KFbxReaderFbx6Pass::ReadFileNameField(const char* field, const KString& object) {
    const KString name = mFile.FieldReadSDefault(field, "");
    return RefusesFileName(name, field, object) ? KString("") : name;
}

bool KFbxReaderFbx6Pass::RefusesFileName(const KString& name, const char* field, const KString& object) const {
    // The system takes a name up to its first NUL: one that holds one would
    // open another file than the record names.
    if (std::strlen(name.Buffer()) == static_cast<std::size_t>(name.GetLen())) return false;
    if (mMessages != nullptr) {
        *mMessages += KString("The ") + field + " of \"" + object + "\" holds a NUL character: it names no file.\n";
    }
    return true;
}

KString KFbxReaderFbx6Pass::TakenFile(const KString& fileName, bool overContent, bool& refused,
                                      std::string& why) const {
    refused = false;
    // A file named that this process cannot read is no texture to it, while
    // a copy beside the file read may be. Only its status and the process's
    // rights tell: opening a name a file gives could be a FIFO's writer
    // released or a terminal taken. A share's file is none of this
    // machine's, whatever file here has its path.
    if (KFbxIsSharePath(fileName)) return KString();
    // Named from the root, and clean, so that a writer measures it from the
    // file it writes wherever the working folder is then, and other
    // programs follow it.
    const KString found = DocumentFolder().FromRoot(fileName);
    if (mExtraction == nullptr) return qalimor::os::CanReadRegularFile(found.Buffer()) ? found : KString();
    const MediaExtraction::Way way = mExtraction->Judge(found.Buffer(), overContent, &why);
    refused = way == MediaExtraction::Way::eRefused;
    return way == MediaExtraction::Way::eTaken ? found : KString();
}

KFbxDocumentFolder::FileTrust KFbxReaderFbx6Pass::Trust(bool overContent) const {
    // A name another user made in a folder all may write, or a media folder
    // beside the file read that is not the read's own, holds whatever they
    // put there.
    if (mExtraction == nullptr) return {};
    MediaExtraction* extraction = mExtraction;
    return [extraction, overContent](const std::string& path) {
        return extraction->Judge(path, overContent) == MediaExtraction::Way::eTaken;
    };
}

const KFbxDocumentFolder& KFbxReaderFbx6Pass::DocumentFolder() const {
    if (!mDocumentFolder) mDocumentFolder.emplace(mFile.GetFileName());
    return *mDocumentFolder;
}

void KFbxReaderFbx6Pass::GiveTexturesTheirFiles() {
    // A video connected to a texture has handed it its names as the
    // connection was made, the extracted file's among them; but the video
    // may show another file than the one the texture's record names. That
    // file, where it is there, is the texture's. Where it is gone, its own
    // content tells: the first video whose record named that file (as
    // writers make one for a texture that has none). Only where none did,
    // what the connected video gave, else the video the texture's record
    // names as its medium, which may show another file.
    std::unordered_map<std::string, const ExtractedMedium*> byVideo;
    std::unordered_map<std::string, const ExtractedMedium*> byFileName;
    for (const ExtractedMedium& medium : mExtracted) {
        byVideo.emplace(medium.mVideo.Buffer(), &medium);
        if (!medium.mFileName.IsEmpty()) byFileName.emplace(medium.mFileName.Buffer(), &medium);
    }
    const KFbxClassId videoClass = KFbxVideo::ClassId;
    for (const TextureFile& own : mTextureFiles) {
        KFbxTexture& texture = *own.mTexture;
        const ExtractedMedium* medium = nullptr;
        if (!own.mThere) {
            const auto content = byFileName.find(own.mFileName.Buffer());
            const auto named = byVideo.find(WithoutPrefix(own.mMediaName).Buffer());
            const bool connected = videoClass != KFbxClassId() && texture.GetSrcObjectCount(videoClass) > 0;
            if (content != byFileName.end()) {
                medium = content->second;
            } else if (!connected && named != byVideo.end()) {
                medium = named->second;
            } else {
                continue;
            }
        }
        texture.SetFileName(medium != nullptr ? medium->mPath.Buffer() : own.mFound.Buffer());
        texture.SetRelativeFileName(medium != nullptr ? medium->mRelativePath.Buffer() : own.mRelativeName.Buffer());
        texture.SetMediaName(own.mMediaName.Buffer());
    }
    mTextureFiles.clear();
}

void KFbxReaderFbx6Pass::ReadVideoContents(KFbxObject& object) {
    auto* video = dynamic_cast<KFbxVideo*>(&object);
    const bool useMipMap = mFile.FieldReadIDefault("UseMipMap", 0) != 0;
    const KString originalFilename = mFile.FieldReadSDefault("OriginalFilename", "");
    const bool originalFormat = mFile.FieldReadIDefault("OriginalFormat", 1) != 0;
    KString fileName = ReadFileNameField("Filename", KString(object.GetName()));
    KString relativeFileName = ReadFileNameField("RelativeFilename", KString(object.GetName()));
    bool carried = false;
    if (mFile.FieldReadBegin("Content")) {
        int size = 0;
        const void* bytes = mFile.FieldGetRemainingValueCount() > 0 ? mFile.FieldReadR(&size) : nullptr;
        carried = bytes != nullptr && size >= 0;
        if (carried) mCarriedFiles.insert(fileName.Buffer());
        // The file named is used where this process may take it; the content
        // stands in for one that is gone, that it may not read, or that lies
        // in a media folder others made or behind another user's name in a
        // folder all may write.
        bool refused = false;
        std::string why;
        const KString taken = carried ? TakenFile(fileName, true, refused, why) : KString();
        bool extracted = false;
        if (!taken.IsEmpty()) {
            fileName = taken;
            NoteTaken(fileName, true);
        } else if (carried && mExtraction != nullptr && mExtraction->IsActive()) {
            const std::string name = MediaBaseName(fileName);
            std::string converted;
            if (IsConvertedContent(fileName, bytes, size) &&
                ConvertBack(mManager, name, bytes, static_cast<std::size_t>(size), originalFormat, converted)) {
                bytes = converted.data();
                size = static_cast<int>(converted.size());
            }
            std::string path;
            std::string relativePath;
            std::string reason;
            const MediaExtraction::Outcome outcome =
                mExtraction->Extract(name, bytes, static_cast<std::size_t>(size), path, relativePath, reason);
            if (outcome == MediaExtraction::Outcome::eRefused) {
                if (mMessages != nullptr) {
                    *mMessages += KString("The embedded media \"") + fileName + "\" is not extracted into \"" +
                                  mExtraction->FolderPath().c_str() + "\": " + reason.c_str() + ".\n";
                }
            } else {
                mExtracted.push_back(ExtractedMedium{KString(object.GetName()), fileName, KString(path.c_str()),
                                                    KString(relativePath.c_str())});
                fileName = KString(path.c_str());
                relativeFileName = KString(relativePath.c_str());
                extracted = true;
                // A file was made: what was not found before may be now.
                mFound.clear();
                mFoundNext = 0;
            }
        }
        if (carried && taken.IsEmpty() && !extracted) {
            fileName = KeptName(fileName, refused, why);
            NoteTaken(fileName, true);
        }
        mFile.FieldReadEnd();
    }
    // The content a record carries is the medium its file name no longer
    // names: a file its relative name finds beside the file read may be
    // another one of that name (a copy of the file read sits beside the
    // original's media folder, whose files may have changed since, or a
    // link planted where the content was refused). Only a record that
    // carries none looks there.
    if (!carried) {
        bool there = false;
        fileName = FoundFileName(fileName, relativeFileName, there);
    }
    if (video == nullptr) {
        return;
    }
    video->SetUseMipMap(useMipMap);
    video->SetOriginalFormat(originalFormat);
    video->SetOriginalFilename(originalFilename.Buffer());
    video->SetFileName(fileName.Buffer());
    video->SetRelativeFileName(relativeFileName.Buffer());
    // Its "Path" property, read before, names its file too where the
    // record's own name took no place of it, unless it holds a NUL.
    if (RefusesFileName(video->Path.Get(), "Path", KString(object.GetName()))) {
        video->Path.Set(KString(""));
    }
}

}  // namespace fbxsdk_2006_11_1
