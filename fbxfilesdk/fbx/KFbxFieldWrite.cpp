// The record-writing half of KFbx.
#include <fbxfilesdk/fbx/KFbx.h>

#include <fbxfilesdk/fbx/FieldAsciiSyntax.h>
#include <fbxfilesdk/fbx/FieldFormat.h>

#include <fbxfilesdk/core/KFbxFileJudge.h>
#include <fbxfilesdk/core/KFbxPath.h>
#include <fbxfilesdk/core/KFbxTakenFiles.h>
#include <platform/os/File.h>
#include <platform/os/ReadOnlyFile.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace fbxsdk_2006_11_1 {

namespace {

// Names must read back the same in both syntaxes.
bool IsValidName(const char* name, std::size_t length) {
    // Refuses an empty name, or one longer than kMaxNameLength, before scanning it. A single
    // character that is not an ascii word character fails the whole name.
    if (length == 0 || length > static_cast<std::size_t>(kMaxNameLength)) return false;
    for (std::size_t i = 0; i < length; ++i) {
        if (!IsAsciiWordChar(name[i])) return false;
    }
    return true;
}

}  // namespace

// An empty frame stack means the section's top level. Otherwise the innermost field must have its
// block open, so a field whose values are still being written, or whose block has ended, takes no
// child. After a failed write this returns false without a new error, so the first error is kept.
bool KFbx::CanWriteField() {
    if (!RequireMode(eWrite)) return false;
    if (mWriteFailed) return false;
    if (!mSectionOpen || (!mWriteFrames.empty() && !mWriteFrames.back().blockOpen)) {
        SetError(eInvalidFieldOperation, mSectionOpen ? "a field is open" : "no section is open");
        return false;
    }
    return true;
}

// Values go only to the innermost field, and only before its block. For example, after
// FieldWriteBegin("A"), FieldWriteI(1), FieldWriteBlockBegin(), a FieldWriteI(2) is refused
// because blockOpen is set. After FieldWriteBlockEnd it is refused because blockDone is set.
bool KFbx::CanWriteValue() {
    if (!RequireMode(eWrite)) return false;
    if (mWriteFailed) return false;
    if (mWriteFrames.empty() || mWriteFrames.back().blockOpen || mWriteFrames.back().blockDone) {
        SetError(eInvalidFieldOperation, "a value needs an open field before its block");
        return false;
    }
    return true;
}

// A null name counts as length 0, which IsValidName refuses. A bad name also sets mWriteFailed, so
// every later write is skipped and the close fails.
void KFbx::FieldWriteBegin(const char* name) {
    if (!CanWriteField()) return;
    const std::size_t length = name != nullptr ? std::strlen(name) : 0;
    if (!IsValidName(name, length)) {
        SetError(eInvalidFieldOperation, "bad field name");
        mWriteFailed = true;
        return;
    }
    // A false result from the flush goes through WriteFailed, which marks the file failed before
    // the encoder starts the record.
    WriteFailed(mOutput.FlushIfLarge());
    mEncoder->BeginField(name, length);
    mWriteFrames.push_back(WriteFrame());
    // A field's values come before any field of its block begins.
    mFieldName.assign(name, length);
}

// A field whose block is still open cannot end; FieldWriteBlockEnd must come first. The frame is
// popped before the encoder ends the record.
void KFbx::FieldWriteEnd() {
    if (!RequireMode(eWrite)) return;
    if (mWriteFailed) return;
    if (mWriteFrames.empty() || mWriteFrames.back().blockOpen) {
        SetError(eInvalidFieldOperation, "no field to end");
        return;
    }
    mWriteFrames.pop_back();
    WriteFailed(mEncoder->EndField());
    WriteFailed(mOutput.FlushIfLarge());
}

// Through CanWriteValue, a block opens only right after the field's values, and at most once per
// field. depth counts the enclosing open blocks. With two open, the new block is refused whenever
// kMaxNestingDepth is 3 or less, since 2 + 1 >= 3. A refusal also marks the file failed.
void KFbx::FieldWriteBlockBegin() {
    if (!CanWriteValue()) return;
    int depth = 0;
    for (const WriteFrame& frame : mWriteFrames) depth += frame.blockOpen ? 1 : 0;
    if (depth + 1 >= kMaxNestingDepth) {
        SetError(eInvalidFieldOperation, "blocks nested too deeply");
        mWriteFailed = true;
        return;
    }
    mWriteFrames.back().blockOpen = true;
    WriteFailed(mEncoder->BeginBlock());
}

// Setting blockDone leaves FieldWriteEnd as the only call the field accepts.
void KFbx::FieldWriteBlockEnd() {
    if (!RequireMode(eWrite)) return;
    if (mWriteFailed) return;
    if (mWriteFrames.empty() || !mWriteFrames.back().blockOpen) {
        SetError(eInvalidFieldOperation, "no block to end");
        return;
    }
    mWriteFrames.back().blockOpen = false;
    mWriteFrames.back().blockDone = true;
    mEncoder->EndBlock();
}

void KFbx::FieldWriteC(char value) {
    if (CanWriteValue()) mEncoder->WriteChar(value);
}

void KFbx::FieldWriteI(int value) {
    if (CanWriteValue()) mEncoder->WriteInt(value);
}

void KFbx::FieldWriteL(std::int64_t value) {
    if (CanWriteValue()) mEncoder->WriteLong(value);
}

// A linear search by name keeps the first-met order. For example, counts of 2 for "Pos", then 1
// for "Rot", then 3 for "Pos" give [("Pos", 5), ("Rot", 1)].
void KFbx::CountNotFinite(std::int64_t count) {
    for (auto& field : mNotFinite) {
        if (field.first == mFieldName) {
            field.second += count;
            return;
        }
    }
    mNotFinite.emplace_back(mFieldName, count);
}

namespace {

// The values with each NaN and infinity made 0, and how many were; empty
// when all are finite (or count is 0).
template <typename Number>
std::vector<Number> FiniteCopy(const Number* values, std::size_t count, std::int64_t& notFinite) {
    // A count of 0 skips the scan entirely. For {1, NaN, inf}, notFinite becomes 2 and the copy is
    // {1, 0, 0}.
    notFinite = 0;
    for (std::size_t i = 0; i < count; ++i) notFinite += std::isfinite(values[i]) ? 0 : 1;
    if (notFinite == 0) return {};
    std::vector<Number> copy(values, values + count);
    for (Number& value : copy) value = std::isfinite(value) ? value : Number(0);
    return copy;
}

}  // namespace

// With the setting off, a NaN or infinity reaches the encoder unchanged.
void KFbx::FieldWriteF(float value) {
    if (!CanWriteValue()) return;
    if (mNotFiniteAsZero && !std::isfinite(value)) {
        CountNotFinite(1);
        value = 0.0f;
    }
    mEncoder->WriteFloat(value);
}

void KFbx::FieldWriteD(double value) {
    if (!CanWriteValue()) return;
    if (mNotFiniteAsZero && !std::isfinite(value)) {
        CountNotFinite(1);
        value = 0.0;
    }
    mEncoder->WriteDouble(value);
}

// A null text is written as an empty string of length 0.
void KFbx::FieldWriteS(const char* value) {
    if (value == nullptr) value = "";
    if (CanWriteValue()) mEncoder->WriteString(value, std::strlen(value));
}

void KFbx::FieldWriteS(const KString& value) {
    if (CanWriteValue()) mEncoder->WriteString(value.Buffer(), static_cast<std::size_t>(value.GetLen()));
}

// The current section's version chooses the form. Below kFirstTickTimeVersion the value is seconds
// as a double, so the not-finite rule applies; otherwise it is the tick count as a 64-bit value.
void KFbx::FieldWriteT(KTime value) {
    if (GetSectionVersion() < kFirstTickTimeVersion) {
        FieldWriteD(value.GetSecondDouble());
    } else {
        FieldWriteL(value.Get());
    }
}

// A negative size, or null bytes with a positive size, sets the error but not mWriteFailed, so
// later writes still go through. Null bytes with size 0 write an empty raw value.
void KFbx::FieldWriteR(const void* bytes, std::int64_t size) {
    if (!CanWriteValue()) return;
    if (size < 0 || (bytes == nullptr && size > 0)) {
        SetError(eInvalidFieldOperation, "bad raw value");
        return;
    }
    mEncoder->WriteRaw(static_cast<const unsigned char*>(bytes), static_cast<std::size_t>(size));
}

// Two time values of the open field, start first.
void KFbx::FieldWriteTimeSpan(KTime start, KTime stop) {
    FieldWriteT(start);
    FieldWriteT(stop);
}

// The vector is one array of three doubles, so the not-finite rule applies to it.
void KFbx::FieldWriteVector3(const double* xyz) { FieldWriteArrayD(xyz, 3); }

void KFbx::FieldWriteVector4(const double* xyzw) { FieldWriteArrayD(xyzw, 4); }

// The vector becomes a field of its own, so this is called only where a field may begin.
void KFbx::FieldWriteNamedVector3(const char* name, const double* xyz) {
    FieldWriteBegin(name);
    FieldWriteVector3(xyz);
    FieldWriteEnd();
}

// The static_assert lets the int buffer pass as int32 without a copy. A null buffer or a count of
// 0 or less writes nothing and sets no error.
void KFbx::FieldWriteArrayI(const int* values, std::int64_t count) {
    static_assert(sizeof(int) == sizeof(std::int32_t));
    if (CanWriteValue() && values != nullptr && count > 0) {
        mEncoder->WriteInts(reinterpret_cast<const std::int32_t*>(values), static_cast<std::size_t>(count));
    }
}

void KFbx::FieldWriteArrayL(const std::int64_t* values, std::int64_t count) {
    if (CanWriteValue() && values != nullptr && count > 0) mEncoder->WriteLongs(values, static_cast<std::size_t>(count));
}

// When the setting is off, a count of 0 is passed to FiniteCopy, so no scan happens. A copy is
// made only when some value is not finite.
void KFbx::FieldWriteArrayF(const float* values, std::int64_t count) {
    if (!CanWriteValue() || values == nullptr || count <= 0) return;
    std::int64_t notFinite = 0;
    const std::vector<float> finite =
        FiniteCopy(values, mNotFiniteAsZero ? static_cast<std::size_t>(count) : 0, notFinite);
    if (notFinite > 0) CountNotFinite(notFinite);
    mEncoder->WriteFloats(notFinite > 0 ? finite.data() : values, static_cast<std::size_t>(count));
}

void KFbx::FieldWriteArrayD(const double* values, std::int64_t count) {
    if (!CanWriteValue() || values == nullptr || count <= 0) return;
    std::int64_t notFinite = 0;
    const std::vector<double> finite =
        FiniteCopy(values, mNotFiniteAsZero ? static_cast<std::size_t>(count) : 0, notFinite);
    if (notFinite > 0) CountNotFinite(notFinite);
    mEncoder->WriteDoubles(notFinite > 0 ? finite.data() : values, static_cast<std::size_t>(count));
}

void KFbx::WriteStringField(const char* name, const char* value) {
    FieldWriteBegin(name);
    FieldWriteS(value);
    FieldWriteEnd();
}

void KFbx::WriteStringValue(const char* value) { FieldWriteS(value); }

// Never sets an error. A comment is written only at the top level or inside an open block.
void KFbx::WriteComment(const char* text) {
    if (mMode != eWrite || mBinary || mWriteFailed || text == nullptr) return;
    // A comment inside a value list would end the record early.
    if (!mWriteFrames.empty() && !mWriteFrames.back().blockOpen) return;
    mEncoder->WriteComment(text);
}

// An ascii file gives false with no error set. A failed read gives false with errno from
// ReadMediaContent, and the field stays open for other values.
bool KFbx::FieldWriteMediaContent(const char* path, const char* mediaPath) {
    if (!mBinary || !CanWriteValue()) return false;
    std::string bytes;
    if (!ReadMediaContent(path, mediaPath, bytes)) return false;
    mEncoder->WriteRaw(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return true;
}

// Uses a default judge, no noted reads, and discards the refusal text.
bool KFbx::ReadMediaContent(const char* path, const char* mediaPath, std::string& bytes) {
    KFbxFileJudge judge;
    std::string refusal;
    return ReadMediaContent(path, mediaPath, bytes, judge, nullptr, refusal);
}

// Tries path first, then mediaPath. A null name reports ENOENT, as for a missing file.
bool KFbx::ReadMediaContent(const char* path, const char* mediaPath, std::string& bytes, KFbxFileJudge& judge,
                            const KFbxTakenFiles* taken, std::string& refusal) {
    const auto read = [&](const char* name, std::string& why) {
        if (name == nullptr) {
            errno = ENOENT;
            return false;
        }
        qalimor::os::ReadOnlyFile file;
        bool refused = false;
        // Content past what one value holds stays outside the file.
        return judge.Open(name, taken != nullptr ? taken->Find(name) : nullptr, file, refused, why) &&
               file.ReadAll(kMaxStringLength, bytes);
    };
    refusal.clear();
    if (read(path, refusal)) return true;
    // errno is saved because the second attempt overwrites it. If both fail, the caller sees
    // path's failure, and refusal keeps only path's reason.
    const int failure = errno;
    std::string why;
    if (read(mediaPath, why)) {
        refusal.clear();
        return true;
    }
    errno = failure;
    return false;
}

// When no file name is held, as for memory buffers, only the name's file part is returned.
// Otherwise, for mFileName "scenes/car.fbx" the folder is "scenes/car.fbm".
KString KFbx::GetMediaFilePath(const char* fileName) const {
    const KString name = KFbxExtractFileName(KString(fileName != nullptr ? fileName : ""), true);
    if (mFileName.IsEmpty()) return name;
    // The customary media folder: the file's own name with ".fbm" for extension.
    return KFbxChangeExtension(mFileName, KString(".fbm")) + "/" + name;
}

}  // namespace fbxsdk_2006_11_1
