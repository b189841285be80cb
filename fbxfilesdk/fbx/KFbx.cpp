/*
 * Reads and writes field files in two encodings: ascii text, and binary with a plain header, a
 * chain of sections and a CRC trailer, which may also be enciphered and password-protected. For
 * writing, FileCreate stacks the file layers, writes the header and opens the first section.
 * Fields then pass through mEncoder into mOutput, ProjectSectionAppend adds sections, and
 * FileClose runs FinishWriting to end and close the layers. For reading, FileOpen loads the whole
 * file into mImage, and LoadImage checks the version, CRC and password, deciphers in place and
 * parses the records into mTree. FinishOpen then enters read mode, or keeps the file locked for
 * Unlock after a wrong password. Every open or create must start from the closed state
 * (StartFresh), and errors go through SetError into mError.
 */
#include <fbxfilesdk/fbx/KFbx.h>

#include <fbxfilesdk/fbx/FieldAsciiEncoder.h>
#include <fbxfilesdk/fbx/FieldAsciiParser.h>
#include <fbxfilesdk/fbx/FieldAsciiSyntax.h>
#include <fbxfilesdk/fbx/FieldBinaryEncoder.h>
#include <fbxfilesdk/fbx/FieldBinaryParser.h>
#include <fbxfilesdk/fbx/FieldBytes.h>
#include <fbxfilesdk/fbx/FieldFormat.h>

#include <fbxfilesdk/core/KChainedFile.h>
#include <fbxfilesdk/core/KCrcFile.h>
#include <fbxfilesdk/core/KEncryptedFile.h>
#include <fbxfilesdk/core/SdkAlloc.h>

#include <platform/os/Folder.h>

#include <nettle/sha2.h>

#include <charconv>
#include <climits>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

namespace fbxsdk_2006_11_1 {

namespace {

// Indexed by KFbx::EError, so its order follows that enumeration's. SetError puts the entry at the
// start of every message that carries a detail.
const char* const kErrorTexts[KFbx::eErrorCount] = {
    "File is corrupted",   "File version not supported", "Invalid field operation", "File not opened",
    "File not created",    "Out of disk space",          "CRC check failed",        "Wrong password",
    "Write error",         "Beyond the limits of the file format", "Out of memory",
};

// The header block other readers of ascii files look for first.
constexpr char kAsciiHeaderBlock[] = "FBXHeaderExtension";
// Written as FBXHeaderVersion in the ascii header block; ReadAsciiHeader does not read it back.
constexpr int kAsciiHeaderVersion = 1003;
// Written as the Version field of the CreationTimeStamp block; ReadAsciiHeader reads only the
// seven stamp fields after it.
constexpr int kAsciiTimeStampVersion = 1000;
// Starts each ascii section after the main one; its value is the version.
constexpr char kAsciiSectionMarker[] = "Section";

// Shared by FirstBlockRefused and ReadAsciiHeader, so a file whose first record is another block
// gets the same detail from the early check and from the full parse.
std::string NoHeaderBlockFirst() { return std::string("the file does not begin with ") + kAsciiHeaderBlock; }

// "FBX 6.1.0 project file" for file version 6100: major, minor and patch
// are its thousands, hundreds and tens.
std::string AsciiVersionLine(int version) {
    std::string line = "FBX ";
    // For 7500: 7500/1000 = 7, 75 % 10 = 5, 750 % 10 = 0, giving 7.5.0. A five-digit version keeps
    // its high digits in the major part: 12345 gives 12.3.4.
    const int parts[3] = {version / 1000, version / 100 % 10, version / 10 % 10};
    for (int i = 0; i < 3; ++i) {
        char digits[16];
        // Sixteen chars hold any int's digits and sign, so to_chars cannot run out of room and
        // written.ptr marks the end of the digits.
        const auto written = std::to_chars(digits, digits + sizeof digits, parts[i]);
        if (i > 0) line += '.';
        line.append(digits, written.ptr);
    }
    return line + " project file";
}
constexpr char kFileIdName[] = "FileId";
// The FileId value takes the first 16 of the 32 SHA-256 digest bytes.
constexpr std::size_t kFileIdSize = 16;

// Same order as the pointers in TimeStampField and the seven integers of the header's time stamp,
// so index i names the same field in both.
const char* const kTimeStampNames[7] = {"Year", "Month", "Day", "Hour", "Minute", "Second", "Millisecond"};

// Returns a reference so that one loop can both write the stamp (WriteAsciiHeader) and fill it
// (ReadAsciiHeader). The index must lie in 0 to 6; it is not checked.
std::int32_t& TimeStampField(KFbxDateTime& t, int index) {
    std::int32_t* fields[7] = {&t.mYear, &t.mMonth, &t.mDay, &t.mHour, &t.mMinute, &t.mSecond, &t.mMillisecond};
    return *fields[index];
}

bool ReadAll(KChainedFile& file, unsigned char* out, std::uint64_t count) {
    const auto wanted = static_cast<std::int64_t>(count);
    // True only when the file delivers every byte asked for; a count of zero succeeds without
    // calling Read.
    return count == 0 || file.Read(out, wanted) == wanted;
}

// The path and the system's reason why it could not be opened.
std::string NotCreatedDetail(const char* path, KChainedFile& file) {
    // Taken while the file object still exists, because the callers run ResetState, which destroys
    // it, before they set the error.
    const int error = file.GetSystemError();
    return error != 0 ? std::string(path) + ": " + std::strerror(error) : std::string(path);
}

}  // namespace

// mError is built over kErrorTexts so each code maps to its text; ResetState then puts every
// per-file member into the closed state.
KFbx::KFbx() : mError(kErrorTexts, eErrorCount) { ResetState(); }

KFbx::~KFbx() {
    // A file being written is finished rather than left without its end; a
    // memory buffer stays the caller's, untouched.
    if (mMode == eWrite && !mMemory) FileClose();
}

// Returns every per-file member to the closed state and drops the file layers, encoder and image.
// mFileHeader, mVersionRefused and the last error are left as they are, so the outcome of a failed
// open can still be queried.
void KFbx::ResetState() {
    mMode = eClosed;
    mBinary = false;
    mEncrypted = false;
    mMemory = false;
    mFileName = "";
    // The cipher layer goes before the CRC layer it was built over.
    mEncryptedFile.reset();
    mCrcFile.reset();
    mTextFile.reset();
    mOutput.Reset();
    mEncoder.reset();
    mWriteFrames.clear();
    mHeaderSize = 0;
    mSectionStart = 0;
    mWriteSectionCount = 0;
    mSectionOpen = false;
    mPasswordWritten = false;
    mWriteFailed = false;
    mDiscardAtClose = false;
    mFieldName.clear();
    mNotFinite.clear();
    mMemoryBuffer = nullptr;
    mMemorySize = 0;
    mImage.Clear();
    mFileFolder.Release();
    mLocked = false;
    mTree.Clear();
    mCurrentSection = 0;
    mLevels.clear();
    mDepth = 0;
    mScratch.clear();
    mContentLoss.clear();
}

// Every create and open starts here. It is refused while a file is open, and otherwise clears the
// last error and the state. mVersionRefused is cleared only here, so it always describes the
// latest attempt.
bool KFbx::StartFresh() {
    if (mMode != eClosed) {
        SetError(eInvalidFieldOperation, "a file is already open");
        return false;
    }
    mError.ClearError();
    ResetState();
    mVersionRefused = false;
    return true;
}

bool KFbx::RequireMode(EMode mode) {
    if (mMode == mode) return true;
    // A call on a closed object reports eFileNotOpened; a call made in the other mode reports an
    // invalid operation.
    SetError(mMode == eClosed ? eFileNotOpened : eInvalidFieldOperation);
    return false;
}

void KFbx::SetError(EError code, const std::string& detail) {
    if (detail.empty()) {
        mError.SetError(code);
    } else {
        // For example, eWrongPassword with the detail "the file needs a password" gives "Wrong
        // password (the file needs a password)".
        const std::string text = std::string(kErrorTexts[code]) + " (" + detail + ")";
        mError.SetErrorWithText(code, text.c_str());
    }
}

// Negative when no error is set; the code below tests GetLastErrorCode() < 0 as "no error so far".
int KFbx::GetLastErrorCode() const { return mError.GetLastErrorID(); }

const char* KFbx::GetLastErrorText() const { return mError.GetLastErrorString(); }

// ---------------------------------------------------------------------------
// Creating and closing files.

bool KFbx::FileCreate(const char* path, bool binary, bool encrypted, const KFbxFileHeaderInfo* headerInfo) {
    if (!StartFresh()) return false;
    // A fresh header each time, so the flags, salt and check of an earlier file do not carry over.
    mFileHeader = FieldFileHeader();
    if (headerInfo != nullptr) mFileHeader.info = *headerInfo;
    // The creator's length and bytes go into the header; text that is too long is refused before
    // any file is opened.
    if (path == nullptr || mFileHeader.info.mCreator.GetLen() > static_cast<int>(FieldFileHeader::kMaxCreatorLength)) {
        SetError(eFileNotCreated, path == nullptr ? "no path" : "creator text too long");
        return false;
    }
    // Encryption exists only in the binary layout, so asking for it forces binary.
    mBinary = binary || encrypted;
    mEncrypted = encrypted;
    mFileName = path;
    if (mBinary) {
        // The CRC layer is the bottom of the binary stack; the cipher layer, when there is one, is
        // later put over it.
        mCrcFile = std::make_unique<KCrcFile>();
        // Read back as well: the trailer is computed over what was written.
        if (!mCrcFile->OpenReplacing(path, true)) {
            const std::string detail = NotCreatedDetail(path, *mCrcFile);
            ResetState();
            SetError(eFileNotCreated, detail);
            return false;
        }
        const KFbxFileHeaderInfo& info = mFileHeader.info;
        mFileHeader.flags = 0;
        if (encrypted) mFileHeader.flags |= FieldFileHeader::eEncrypted;
        if (info.mCreationTimeStampPresent) mFileHeader.flags |= FieldFileHeader::eTimeStamp;
        if (info.mResolutionPresent) mFileHeader.flags |= FieldFileHeader::eResolution;
        // Salt is drawn only where a secret is derived from it, so a plain
        // file is the same on every write of the same scene.
        std::memset(mFileHeader.salt, 0, sizeof mFileHeader.salt);
        if (encrypted) MakePasswordSalt(mFileHeader.salt);
        // Written before any stream is set, so the header starts at offset 0 of the output and the
        // fixed offsets patched by WritePasswordRecord point into it.
        mFileHeader.Write(mOutput);
        // For example, 128 fixed bytes plus a creator of 3 bytes gives 131, which is where the
        // first section begins.
        mHeaderSize = mOutput.Position();
        // An encrypted body waits in memory until its key is known.
        if (!encrypted) mOutput.SetStream(mCrcFile.get());
        mEncoder = std::make_unique<FieldBinaryEncoder>(mOutput);
    } else {
        mTextFile = std::make_unique<KChainedFile>();
        if (!mTextFile->OpenReplacing(path, false)) {
            const std::string detail = NotCreatedDetail(path, *mTextFile);
            ResetState();
            SetError(eFileNotCreated, detail);
            return false;
        }
        mOutput.SetStream(mTextFile.get());
        mEncoder = std::make_unique<FieldAsciiEncoder>(mOutput);
        // The header block goes before the first section so that readers meet it as the first
        // record.
        WriteAsciiHeader();
    }
    mFileName = path;
    mMode = eWrite;
    // The first section opens at once; OpenSection always succeeds.
    return OpenSection();
}

// Writes the version comment and then the header block that ReadAsciiHeader reads back: the
// versions, the optional time stamp and resolution, and the creator.
void KFbx::WriteAsciiHeader() {
    const KFbxFileHeaderInfo& info = mFileHeader.info;
    FieldEncoder& encoder = *mEncoder;
    // Readers of ascii files tell the version from the first line before
    // they parse a field: "; FBX 6.1.0 project file" for version 6100.
    encoder.WriteComment(AsciiVersionLine(info.mFileVersion).c_str());
    auto begin = [&encoder](const char* name) { encoder.BeginField(name, std::strlen(name)); };
    auto intField = [&](const char* name, int value) {
        begin(name);
        encoder.WriteInt(value);
        encoder.EndField();
    };
    begin(kAsciiHeaderBlock);
    encoder.BeginBlock();
    intField("FBXHeaderVersion", kAsciiHeaderVersion);
    intField("FBXVersion", info.mFileVersion);
    if (info.mCreationTimeStampPresent) {
        begin("CreationTimeStamp");
        encoder.BeginBlock();
        intField("Version", kAsciiTimeStampVersion);
        // A copy, because TimeStampField needs a non-const reference.
        KFbxDateTime stamp = info.mCreationTimeStamp;
        for (int i = 0; i < 7; ++i) intField(kTimeStampNames[i], TimeStampField(stamp, i));
        encoder.EndBlock();
        encoder.EndField();
    }
    if (info.mResolutionPresent) {
        begin("CameraResolution");
        encoder.WriteDouble(info.mResolutionWidth);
        encoder.WriteDouble(info.mResolutionHeight);
        encoder.EndField();
    }
    begin("Creator");
    encoder.WriteString(info.mCreator.Buffer(), static_cast<std::size_t>(info.mCreator.GetLen()));
    encoder.EndField();
    encoder.EndBlock();
    encoder.EndField();
}

// In binary, each section starts with an 8-byte end offset, patched later by CloseFileIdentity,
// and a 4-byte version. These are the two values ParseBinarySections reads at +0 and +8.
bool KFbx::OpenSection() {
    if (mBinary) {
        mSectionStart = mOutput.Position();
        // Until it is patched, the zero reads as the end of the chain.
        mOutput.AppendLittleEndian(0, 8);
        mOutput.AppendLittleEndian(static_cast<std::uint32_t>(mFileHeader.info.mFileVersion), 4);
    } else if (mWriteSectionCount > 0) {
        mEncoder->BeginField(kAsciiSectionMarker, sizeof kAsciiSectionMarker - 1);
        mEncoder->WriteInt(mFileHeader.info.mFileVersion);
        mEncoder->EndField();
    }
    mSectionOpen = true;
    ++mWriteSectionCount;
    return true;
}

bool KFbx::WriteFileId() {
    // Derived from the salt rather than drawn: equal scenes make equal plain
    // files, and a protected file's id is as fresh as its salt.
    unsigned char digest[SHA256_DIGEST_SIZE];
    sha256_ctx context;
    // Hashes the field name followed by the salt.
    sha256_init(&context);
    sha256_update(&context, sizeof kFileIdName - 1, reinterpret_cast<const std::uint8_t*>(kFileIdName));
    sha256_update(&context, sizeof mFileHeader.salt, mFileHeader.salt);
    sha256_digest(&context, sizeof digest, digest);
    static_assert(kFileIdSize <= SHA256_DIGEST_SIZE);
    mEncoder->BeginField(kFileIdName, sizeof kFileIdName - 1);
    mEncoder->WriteRaw(digest, kFileIdSize);
    // The result of EndField goes to the caller, which passes it to WriteFailed.
    return mEncoder->EndField();
}

// Closes from the innermost record outward: each frame's open block is ended before its field.
void KFbx::CloseOpenFields() {
    // After a failure the writes are skipped, and so the records left open.
    while (!mWriteFrames.empty() && !mWriteFailed) {
        if (mWriteFrames.back().blockOpen) FieldWriteBlockEnd();
        FieldWriteEnd();
    }
    // Frames are dropped even after a failure, so the next section starts with none open.
    mWriteFrames.clear();
}

// Ends the open section: closes its records, writes FileId into the first binary section and
// patches the section's end offset. It returns false only for a wrong mode, no open section or a
// failed write.
bool KFbx::CloseFileIdentity() {
    if (!RequireMode(eWrite)) return false;
    if (!mSectionOpen) return false;
    CloseOpenFields();
    // A memory file has a single section with no section header, so there is nothing to patch.
    if (mMemory) return true;
    if (mBinary) {
        if (mWriteSectionCount == 1) WriteFailed(WriteFileId());
        // The current position is where the next section header will start. For example, a section
        // begun at 131 and ended at 500 gets 500 in its 8 bytes at 131.
        WriteFailed(mOutput.PatchLittleEndian(mSectionStart, mOutput.Position(), 8));
    }
    mSectionOpen = false;
    WriteFailed(mOutput.FlushIfLarge());
    return !mWriteFailed;
}

// Closes the current section and opens another. It is refused for memory files, after a failed
// write, and once kMaxSections are written.
bool KFbx::ProjectSectionAppend(int flags) {
    (void)flags;  // sections are only ever appended: there is nothing to overwrite
    if (mMode != eWrite || mMemory || mWriteFailed) return false;
    if (mSectionOpen) CloseFileIdentity();
    if (mWriteSectionCount >= kMaxSections) return false;
    return OpenSection();
}

int KFbx::GetSectionCount() const {
    if (mMode == eRead) return static_cast<int>(mTree.sections.size());
    return mMode == eWrite ? mWriteSectionCount : 0;
}

int KFbx::GetSectionVersion(int section) const {
    if (mMode == eRead) {
        // A negative index means the section selected for reading.
        if (section < 0) section = mCurrentSection;
        return section < static_cast<int>(mTree.sections.size()) ? mTree.sections[section].version : -1;
    }
    // Every section of a file being written carries the header's file version.
    if (mMode == eWrite && section < mWriteSectionCount) return mFileHeader.info.mFileVersion;
    return -1;
}

// Runs once the key is known. The first mHeaderSize pending bytes go to the CRC layer as plain
// bytes, then the cipher layer is stacked over it and the rest of the pending body goes through
// the cipher.
bool KFbx::SetUpEncryption(const FieldSecrets& secrets) {
    // The header stays plain; everything after it goes through the cipher.
    mOutput.SetStream(mCrcFile.get());
    bool written = mOutput.Flush(mHeaderSize);
    mEncryptedFile =
        std::make_unique<KEncryptedFile>(secrets.key, mHeaderSize, mCrcFile.get(), KChainedFile::eWRITE, false);
    mOutput.SetStream(mEncryptedFile.get());
    // Both flushes are attempted, and the result is true only when both succeed.
    written = mOutput.Flush() && written;
    return written;
}

bool KFbx::WritePasswordRecord(const char* password) {
    // Allowed once, only for a binary file written to disk and a non-empty password.
    if (mMode != eWrite || mMemory || !mBinary || mPasswordWritten || password == nullptr || *password == '\0') {
        return false;
    }
    // Marked before the attempt, so a failed call is not repeated.
    mPasswordWritten = true;
    bool written = true;
    if (!mEncrypted) {
        // A plain file has its salt drawn only now, since FileCreate leaves it zero unless the
        // file is encrypted.
        MakePasswordSalt(mFileHeader.salt);
        written = mOutput.Patch(FieldFileHeader::kSaltOffset, mFileHeader.salt, sizeof mFileHeader.salt);
    }
    FieldSecrets secrets;
    DeriveFieldSecrets(password, std::strlen(password), mFileHeader.salt, mFileHeader.iterations, secrets);
    mFileHeader.flags |= FieldFileHeader::ePassword;
    written = written && mOutput.PatchLittleEndian(FieldFileHeader::kFlagsOffset, mFileHeader.flags, 4) &&
              mOutput.Patch(FieldFileHeader::kCheckOffset, secrets.check, sizeof secrets.check);
    // The header patches come first, because SetUpEncryption sends the header's bytes to the file.
    if (mEncrypted) written = SetUpEncryption(secrets) && written;
    // The key and check are wiped as soon as they are used.
    ForgetFieldSecrets(secrets);
    WriteFailed(written);
    return written;
}

bool KFbx::FinishWriting() {
    if (mSectionOpen) CloseFileIdentity();
    if (mBinary) {
        // A zero end offset ends the chain, as ParseBinarySections and IsCutShort read it.
        mOutput.AppendLittleEndian(0, 8);  // no further section
        if (mEncrypted) {
            if (mEncryptedFile == nullptr) {
                FieldSecrets secrets;
                // Without a password, the key comes from the empty text and the salt, which is the
                // same derivation LoadBinaryBody uses for an encrypted file without ePassword.
                DeriveFieldSecrets("", 0, mFileHeader.salt, mFileHeader.iterations, secrets);
                WriteFailed(SetUpEncryption(secrets));
                ForgetFieldSecrets(secrets);
            }
            while ((mOutput.Position() - mHeaderSize) % KEncryptedFile::kBlockSize != 0) mOutput.AppendByte(0);
        }
    } else {
        mEncoder->Finish();
    }
    WriteFailed(mOutput.Flush());
    KChainedFile* bottom = mCrcFile != nullptr ? static_cast<KChainedFile*>(mCrcFile.get()) : mTextFile.get();
    // Discard is asked of the bottom layer before the stack is closed.
    if (bottom != nullptr && (mWriteFailed || mDiscardAtClose)) bottom->Discard();
    // Closing the cipher layer closes the CRC layer below it, which appends the trailer.
    KChainedFile* top = mEncryptedFile != nullptr ? static_cast<KChainedFile*>(mEncryptedFile.get())
                        : mCrcFile != nullptr     ? static_cast<KChainedFile*>(mCrcFile.get())
                                                  : mTextFile.get();
    if (top != nullptr && !top->Close()) {
        mOutput.FailStream(*top, "finishing the file");
        WriteFailed(false);
    }
    return !mWriteFailed;
}

// Only a file being written to disk can be discarded; otherwise the flag is cleared.
void KFbx::FileDiscardAtClose() { mDiscardAtClose = mMode == eWrite && !mMemory; }

// A locked file, left after a wrong password, counts as open so it can be closed. A memory file
// being written must use the buffer overload.
bool KFbx::FileClose() {
    if (mMode == eClosed && !mLocked) {
        SetError(eFileNotOpened);
        return false;
    }
    if (mMemory && mMode == eWrite) {
        SetError(eInvalidFieldOperation, "a memory file closes into its buffer");
        return false;
    }
    // The state is reset whether or not finishing succeeded; the result reports the finish.
    const bool closed = mMode == eWrite ? FinishWriting() : true;
    ResetState();
    return closed;
}

// A memory file has no header, no section chain and no trailer: one section counts as open from
// the start, and the bytes gather in mOutput until the buffer overload of FileClose.
bool KFbx::FileCreate(void* buffer, int size, bool binary) {
    if (!StartFresh()) return false;
    // A negative size, or a null buffer with a positive size, is refused; a null buffer with size
    // 0 gets memory at close.
    if (size < 0 || (buffer == nullptr && size > 0)) {
        SetError(eFileNotCreated, "bad memory buffer");
        return false;
    }
    mFileHeader = FieldFileHeader();
    mMemory = true;
    mBinary = binary;
    mMemoryBuffer = buffer;
    mMemorySize = size;
    if (binary) {
        mEncoder = std::make_unique<FieldBinaryEncoder>(mOutput);
    } else {
        mEncoder = std::make_unique<FieldAsciiEncoder>(mOutput);
    }
    mMode = eWrite;
    mSectionOpen = true;
    mWriteSectionCount = 1;
    return true;
}

bool KFbx::FileClose(void** buffer, int* size) {
    if (mMode != eWrite || !mMemory) {
        SetError(mMode == eClosed ? eFileNotOpened : eInvalidFieldOperation);
        return false;
    }
    CloseOpenFields();
    mEncoder->Finish();
    const std::vector<unsigned char> bytes = mOutput.TakePending();
    // The size goes out as an int, so more than INT_MAX bytes cannot be reported.
    const bool fits = bytes.size() <= static_cast<std::size_t>(INT_MAX);
    if (!fits) mOutput.FailFormatLimit("a memory field file holds at most " + std::to_string(INT_MAX) + " bytes");
    bool closed = !mWriteFailed && fits;
    void* target = mMemoryBuffer;
    // The buffer grows only when it is null or too small; an empty result still asks for 1 byte.
    if (closed && (target == nullptr || bytes.size() > static_cast<std::size_t>(mMemorySize))) {
        // A failed growth leaves the caller's buffer as it was.
        target = SdkRealloc(mMemoryBuffer, bytes.empty() ? 1 : bytes.size());
        closed = target != nullptr;
        if (!closed) target = mMemoryBuffer;
    }
    if (closed && !bytes.empty()) std::memcpy(target, bytes.data(), bytes.size());
    // The caller always gets a buffer pointer back: the grown one, or its own if growth failed.
    if (buffer != nullptr) *buffer = target;
    // The size is 0 whenever closing failed.
    if (size != nullptr) *size = closed ? static_cast<int>(bytes.size()) : 0;
    // An error already set is kept. Otherwise an output failure is reported through WriteFailed,
    // and a failed growth as out of disk space.
    if (!closed && GetLastErrorCode() < 0) {
        if (mOutput.HasFailed()) {
            WriteFailed(false);
        } else {
            SetError(eOutOfDiskSpace, "the buffer cannot hold the text");
        }
    }
    ResetState();
    return closed;
}

// Only the first failure is recorded, and an error already set keeps its message. For example,
// eDiskFull with path "scene.fbx" and detail "disk full" gives "Out of disk space (scene.fbx: disk
// full)".
void KFbx::WriteFailed(bool written) {
    if (written || mWriteFailed) return;
    mWriteFailed = true;
    if (GetLastErrorCode() >= 0) return;
    // Only a disk that is really full is reported as one. A file the
    // system refused is named, as at its creation.
    const std::string& detail = mOutput.GetFailureDetail();
    const std::string path = mMemory ? std::string() : mFileName.Buffer();
    const std::string refused = path.empty() || detail.empty() ? path + detail : path + ": " + detail;
    switch (mOutput.GetFailure()) {
        case FieldOutput::EFailure::eWriteError: SetError(eWriteError, refused); break;
        // A format limit has no path in its message.
        case FieldOutput::EFailure::eFormatLimit: SetError(eFormatLimit, detail); break;
        case FieldOutput::EFailure::eDiskFull: SetError(eOutOfDiskSpace, refused); break;
        case FieldOutput::EFailure::eNone: SetError(eWriteError, path); break;
    }
}

// ---------------------------------------------------------------------------
// Opening files for reading.

bool KFbx::FileOpen(const char* path, const char* password) {
    if (!StartFresh()) return false;
    if (path == nullptr) {
        SetError(eFileNotOpened, "no path");
        return false;
    }
    mFileHeader = FieldFileHeader();
    // Reads the whole file into mImage; on failure ReadFileImage has already set the error.
    if (!ReadFileImage(path)) {
        ResetState();
        return false;
    }
    mFileName = path;
    return FinishOpen(LoadImage(password));
}

// Works only on a file locked by a wrong password. Its image and header are kept, so only the body
// stage runs again.
bool KFbx::Unlock(const char* password) {
    if (!mLocked) {
        SetError(mMode == eClosed ? eFileNotOpened : eInvalidFieldOperation);
        return false;
    }
    mError.ClearError();
    return FinishOpen(LoadBinaryBody(password));
}

bool KFbx::FinishOpen(bool loaded) {
    if (!loaded) {
        // Only a wrong password keeps the image and header for Unlock; any other failure resets.
        mLocked = GetLastErrorCode() == eWrongPassword;
        if (!mLocked) ResetState();
        return false;
    }
    mLocked = false;
    // The parse walked the whole file; the large arrays come back when read.
    for (const FieldNode& node : mTree.nodes) mImage.Release(node.valuesBegin, node.valuesEnd);
    mMode = eRead;
    // Reading starts at the first section.
    return SelectSection(0);
}

bool KFbx::ReadFileImage(const char* path) {
    // The file's folder is held first and the file opened by its name in
    // it, so that what is put beside the file goes into the very folder it
    // was read from, wherever the path leads meanwhile.
    qalimor::os::Folder folder;
    std::string name;
    FieldFileImage::ELoad loaded = folder.OpenHolderOf(path, name) ? mImage.Open(folder, name.c_str())
                                                                    : FieldFileImage::ELoad::eUnreadable;
    // The folder is kept together with the opened file.
    if (loaded == FieldFileImage::ELoad::eLoaded) mFileFolder.Take(std::move(folder), mImage.OpenedFile());
    // When only the start of the file was loaded, the cheap checks on the version and the first
    // record run before the rest is read, so a refused file is not read in full.
    if (loaded == FieldFileImage::ELoad::eLoaded && !mImage.IsWhole()) {
        if (HeaderRefused()) return false;
        std::string refusal;
        if (FirstBlockRefused(refusal)) {
            SetError(eFileCorrupted, refusal);
            return false;
        }
        loaded = mImage.ReadRest();
    }
    switch (loaded) {
        case FieldFileImage::ELoad::eLoaded: return true;
        case FieldFileImage::ELoad::eNoMemory:
            SetError(eOutOfMemory, std::string(path) + ": the file's " + std::to_string(mImage.FileSize()) +
                                       " bytes do not fit in the memory available");
            return false;
        case FieldFileImage::ELoad::eUnreadable: break;
    }
    // An unreadable file is reported with its path as the detail.
    SetError(eFileNotOpened, path);
    return false;
}

// True with an error only for an ascii file whose start is refused. A file that may still parse,
// or a binary one, is left to the full load.
bool KFbx::FirstBlockRefused(std::string& error) const {
    // A binary file is told by its header, whose checks need the whole file.
    if (FieldFileHeader::HasMagic(mImage.Data(), mImage.Size())) return false;
    const char* text = reinterpret_cast<const char*>(mImage.Data());
    if (!AsciiRecordsMayFollow(text, mImage.Size(), error)) return true;
    // The header block must be the first record: a file whose records
    // parse and begin with another is refused as such.
    AsciiScanner scanner(text, text + mImage.Size(), 1);
    AsciiToken first = scanner.Next();
    while (first.kind == AsciiToken::eNewline) first = scanner.Next();
    const auto length = static_cast<std::size_t>(first.end - first.begin);
    const bool named = first.kind == AsciiToken::eWord && scanner.Next().kind == AsciiToken::eColon;
    // Text that is not a named record is left to the full parse to report. A record named as the
    // header block passes; any other name is refused.
    if (!named || (length == sizeof kAsciiHeaderBlock - 1 && std::memcmp(first.begin, kAsciiHeaderBlock, length) == 0)) {
        return false;
    }
    error = NoHeaderBlockFirst();
    return true;
}

// A memory file is bare records: no header, version check, CRC or password. It gets one section
// with the default file version.
bool KFbx::FileOpen(const void* bytes, int size, bool binary) {
    if (!StartFresh()) return false;
    if (size < 0 || (bytes == nullptr && size > 0)) {
        SetError(eFileNotOpened, "bad memory buffer");
        return false;
    }
    if (!mImage.Assign(bytes, static_cast<std::size_t>(size))) {
        // A failed Assign is reported as out of memory.
        SetError(eFileNotOpened, "out of memory");
        return false;
    }
    mBinary = binary;
    mMemory = true;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    std::string error;
    // Binary memory bytes are records from offset 0, since there is no header before them.
    const bool parsed = binary ? ParseBinaryRecords(mImage.Data(), 0, mImage.Size(), mTree, first, count, error)
                               : ParseAsciiRecords(reinterpret_cast<const char*>(mImage.Data()), mImage.Size(),
                                                   mTree, first, count, error);
    if (!parsed) {
        ResetState();
        SetError(eFileCorrupted, error);
        return false;
    }
    mTree.sections.push_back({KFbxFileHeaderInfo::kDefaultFileVersion, first, count});
    mMode = eRead;
    return SelectSection(0);
}

// A foreign binary layout is refused before the version range is checked. A file whose version
// cannot be read is not refused here; the full load decides.
bool KFbx::HeaderRefused() {
    const unsigned char* bytes = mImage.Data();
    const std::size_t size = mImage.Size();
    std::int64_t otherVersion = -1;
    if (FieldFileHeader::IsOtherBinaryLayout(bytes, size, otherVersion)) {
        // A version of -1 means the bytes ended before it, so it is left out of the message.
        const std::string version = otherVersion >= 0 ? "; its file version is " + std::to_string(otherVersion) : "";
        SetError(eFileVersionNotSupported, "another program's binary layout, which this SDK does not read" + version);
        return true;
    }
    std::int32_t version = 0;
    const bool named = FieldFileHeader::HasMagic(bytes, size) ? FieldFileHeader::ReadFileVersion(bytes, size, version)
                                                              : PeekAsciiVersion(version);
    if (!named || (version >= mLowestReadVersion && version <= mHighestReadVersion)) return false;
    mFileHeader.info.mFileVersion = version;
    // Lets a caller tell a refused version apart from other failures, since ResetState keeps this
    // flag and the header.
    mVersionRefused = true;
    SetError(eFileVersionNotSupported, "file version " + std::to_string(version));
    return true;
}

// Parses only the leading header block, reads FBXVersion, and then undoes the read mode, the tree
// and any error, so the full parse starts clean.
bool KFbx::PeekAsciiVersion(std::int32_t& version) {
    const std::size_t size =
        AsciiLeadingBlockSize(reinterpret_cast<const char*>(mImage.Data()), mImage.Size(), kAsciiHeaderBlock);
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    bool named = size > 0 && EnterAsciiRecords(size, first, count) && FieldReadBegin(kAsciiHeaderBlock) &&
                 FieldReadBlockBegin();
    if (named) {
        version = FieldReadIDefault("FBXVersion", 0);
        // The version counts as read only if no read call set an error.
        named = GetLastErrorCode() < 0;
    }
    // A fault of the header is told by the parse of the whole file.
    mMode = eClosed;
    mTree.Clear();
    mError.ClearError();
    return named;
}

bool KFbx::LoadImage(const char* password) {
    if (HeaderRefused()) return false;
    if (!FieldFileHeader::HasMagic(mImage.Data(), mImage.Size())) return ParseAsciiFile();
    // The CRC and the header are checked before any password is tried.
    return CheckBinaryImage() && LoadBinaryBody(password);
}

namespace {

// Whether the sections of a binary file (plain body) run past its end, the
// trailer left aside: each section begins with the offset of its end, and
// zero ends the chain. An enciphered body cannot be walked before it is
// deciphered, and a chain that goes backwards is damage, not a cut.
bool IsCutShort(const FieldFileImage& image) {
    FieldFileHeader header;
    std::string error;
    if (image.Size() < 4 || !header.Read(image.Data(), image.Size(), error) ||
        (header.flags & FieldFileHeader::eEncrypted) != 0) {
        return false;
    }
    // The 4 trailer bytes are left out of the walk.
    const std::uint64_t end = image.Size() - 4;
    std::uint64_t pos = header.Size();
    // Bounded, so a chain with more than kMaxSections sections stops without being called cut
    // short.
    for (int section = 0; section <= kMaxSections; ++section) {
        if (pos > end || end - pos < 8) {
            return true;
        }
        const std::uint64_t sectionEnd = LoadU64(image.Data() + pos);
        if (sectionEnd == 0) {
            return false;
        }
        if (sectionEnd <= pos) {
            return false;
        }
        // For example, in a 1000-byte file the chain must stay within 996. A first section at 131
        // that claims to end at 1200 marks the file as cut short.
        if (sectionEnd > end) {
            return true;
        }
        pos = sectionEnd;
    }
    return false;
}

}  // namespace

bool KFbx::CheckBinaryImage() {
    KCrcFile file;
    if (!file.OpenMemory(const_cast<unsigned char*>(mImage.Data()), static_cast<std::int64_t>(mImage.Size()), false)) {
        SetError(eFileNotOpened, "the file cannot be read");
        return false;
    }
    // Damage is told from a wrong password by the trailer, which covers the
    // enciphered bytes as they are on disk. A file cut short fails it too;
    // its plain section chain says so.
    if (!file.CheckCrc()) {
        SetError(eCrcCheckFailed, IsCutShort(mImage) ? "the file is cut short" : "");
        return false;
    }
    std::string error;
    // The header is read from the bytes before the 4-byte trailer.
    if (!mFileHeader.Read(mImage.Data(), mImage.Size() - 4, error)) {
        SetError(eFileCorrupted, error);
        return false;
    }
    return true;
}

bool KFbx::LoadBinaryBody(const char* password) {
    // The image still ends in its trailer, checked.
    const std::uint64_t contentSize = mImage.Size() - 4;
    const std::uint64_t headerSize = mFileHeader.Size();
    const bool encrypted = (mFileHeader.flags & FieldFileHeader::eEncrypted) != 0;
    const bool protectedFile = (mFileHeader.flags & FieldFileHeader::ePassword) != 0;
    FieldSecrets secrets;
    if (protectedFile || encrypted) {
        // An encrypted file without ePassword uses the empty text, just as FinishWriting does.
        const char* secret = protectedFile && password != nullptr ? password : "";
        DeriveFieldSecrets(secret, std::strlen(secret), mFileHeader.salt, mFileHeader.iterations, secrets);
    }
    // A missing password and a wrong one both give eWrongPassword; only the missing one gets a
    // detail.
    if (protectedFile && (password == nullptr || !PasswordChecksMatch(secrets.check, mFileHeader.check))) {
        ForgetFieldSecrets(secrets);
        SetError(eWrongPassword, password == nullptr ? "the file needs a password" : "");
        return false;
    }
    if (encrypted) {
        if ((contentSize - headerSize) % KEncryptedFile::kBlockSize != 0) {
            ForgetFieldSecrets(secrets);
            SetError(eFileCorrupted, "the enciphered body is not whole blocks");
            return false;
        }
        // Deciphered in place: each block is taken out before its plain text goes back.
        KChainedFile file;
        // The image itself is read through a cipher layer, starting just after the plain header.
        file.OpenMemory(mImage.MutableData(), static_cast<std::int64_t>(mImage.Size()), false);
        file.SetPosition(static_cast<std::int64_t>(headerSize));
        KEncryptedFile cipher(secrets.key, headerSize, &file, KChainedFile::eREAD, false);
        const bool read = ReadAll(cipher, mImage.MutableData() + headerSize, contentSize - headerSize);
        ForgetFieldSecrets(secrets);
        if (!read) {
            SetError(eFileCorrupted, "the enciphered body cannot be read");
            return false;
        }
    }
    // Drops the trailer, so the image ends with the body.
    mImage.Truncate(static_cast<std::size_t>(contentSize));
    mBinary = true;
    mEncrypted = encrypted;
    return ParseBinarySections(headerSize, contentSize);
}

// Each section is an 8-byte end offset and a 4-byte version, making up kSectionHeaderSize,
// followed by records up to that end. For example, a section at 131 ending at 400 holds the
// records from 131 + kSectionHeaderSize to 400, and a zero end read at 400 ends the chain.
bool KFbx::ParseBinarySections(std::uint64_t begin, std::uint64_t end) {
    // The chain of sections first, so that the records of all of them are
    // parsed into a tree that grows once; a fault of the chain counts after
    // those of the records of the sections before it.
    std::vector<BinaryRecordRange> ranges;
    std::vector<int> versions;
    std::string chainError;
    for (std::uint64_t pos = begin;;) {
        if (end - pos < 8) {
            chainError = "the sections run past the end of the file";
            break;
        }
        const std::uint64_t sectionEnd = LoadU64(mImage.Data() + pos);
        if (sectionEnd == 0) break;
        // An end that is before its own header, past the file, or beyond kMaxSections stops the
        // chain as damage.
        if (end - pos < kSectionHeaderSize || sectionEnd > end || sectionEnd < pos + kSectionHeaderSize ||
            ranges.size() >= static_cast<std::size_t>(kMaxSections)) {
            chainError = "bad section at offset " + std::to_string(pos);
            break;
        }
        versions.push_back(static_cast<std::int32_t>(LoadU32(mImage.Data() + pos + 8)));
        ranges.push_back({pos + kSectionHeaderSize, sectionEnd});
        pos = sectionEnd;
    }
    std::string error;
    if (!ParseBinaryRecords(mImage.Data(), ranges, mTree, error)) {
        SetError(eFileCorrupted, error);
        return false;
    }
    if (!chainError.empty()) {
        SetError(eFileCorrupted, chainError);
        return false;
    }
    // A chain whose first end offset is zero has no section.
    if (ranges.empty()) {
        SetError(eFileCorrupted, "the file has no section");
        return false;
    }
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        mTree.sections.push_back({versions[i], ranges[i].first, ranges[i].count});
    }
    return true;
}

// Parses the first size bytes into the tree as a single section with version 0 and enters read
// mode, so the FieldRead calls work on them.
bool KFbx::EnterAsciiRecords(std::size_t size, std::uint32_t& first, std::uint32_t& count) {
    std::string error;
    if (!ParseAsciiRecords(reinterpret_cast<const char*>(mImage.Data()), size, mTree, first, count, error)) {
        SetError(eFileCorrupted, error);
        return false;
    }
    mBinary = false;
    mTree.sections.push_back({0, first, count});
    mMode = eRead;
    return SelectSection(0);
}

bool KFbx::ParseAsciiFile() {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    if (!EnterAsciiRecords(mImage.Size(), first, count)) return false;
    // The header block comes first; the main section follows it, and every
    // section marker starts another.
    const bool headerRead = ReadAsciiHeader();
    // Back to closed with no sections, so that they can be rebuilt from the section markers below.
    mMode = eClosed;
    mTree.sections.clear();
    if (!headerRead) return false;

    // Starts after the header block, which ReadAsciiHeader has checked to be the first record.
    FieldSection section{mFileHeader.info.mFileVersion, first + 1, 0};
    for (std::uint32_t i = first + 1; i < first + count; ++i) {
        const FieldNode& node = mTree.nodes[i];
        const bool marker = node.nameLength == sizeof kAsciiSectionMarker - 1 &&
                            std::memcmp(mImage.Data() + node.nameBegin, kAsciiSectionMarker, node.nameLength) == 0;
        if (!marker) {
            ++section.childCount;
            continue;
        }
        if (mTree.sections.size() + 1 >= static_cast<std::size_t>(kMaxSections)) {
            SetError(eFileCorrupted, "too many sections");
            return false;
        }
        // The marker record itself belongs to no section. For example, records Header, A, B,
        // Section 7000, C give sections {file version, A, 2} and {7000, C, 1}.
        mTree.sections.push_back(section);
        FieldValueCursor cursor;
        cursor.Open(mImage.Data(), node, false);
        FieldValue value;
        std::int64_t version = 0;
        // A marker needs an integer value that fits in int.
        if (!cursor.Next(value) || !FieldValueToInteger(value, version) || version < INT_MIN || version > INT_MAX) {
            SetError(eFileCorrupted, "line " + std::to_string(node.line) + ": a section needs its version");
            return false;
        }
        section = FieldSection{static_cast<int>(version), i + 1, 0};
    }
    mTree.sections.push_back(section);
    return true;
}

bool KFbx::ReadAsciiHeader() {
    // A file with no top-level record is taken as cut short.
    if (mLevels[0].childCount == 0) {
        SetError(eFileCorrupted, "the file ends before its first record: it is cut short");
        return false;
    }
    // The header block must be the very first top-level record, not only present.
    if (!FieldReadBegin(kAsciiHeaderBlock) || mLevels[0].openField != mLevels[0].childBegin || !FieldReadBlockBegin()) {
        SetError(eFileCorrupted, NoHeaderBlockFirst());
        return false;
    }
    KFbxFileHeaderInfo& info = mFileHeader.info;
    info.Reset();
    // A missing FBXVersion reads as 0.
    info.mFileVersion = FieldReadIDefault("FBXVersion", 0);
    if (FieldReadBegin("CreationTimeStamp") && FieldReadBlockBegin()) {
        info.mCreationTimeStampPresent = true;
        for (int i = 0; i < 7; ++i) TimeStampField(info.mCreationTimeStamp, i) = FieldReadIDefault(kTimeStampNames[i], 0);
        FieldReadBlockEnd();
    }
    FieldReadEnd();
    if (FieldReadBegin("CameraResolution")) {
        info.mResolutionPresent = true;
        info.mResolutionWidth = FieldReadD();
        info.mResolutionHeight = FieldReadD();
        FieldReadEnd();
    }
    info.mCreator = FieldReadSDefault("Creator", "");
    FieldReadBlockEnd();
    FieldReadEnd();
    // Succeeds only if none of the read calls above set an error.
    return GetLastErrorCode() < 0;
}

}  // namespace fbxsdk_2006_11_1
