/*
 * Writes and reads the fixed-layout header that opens a binary field file: the magic bytes, a
 * layout number, the file version, flags, an optional creation stamp and resolution, password
 * salt, iteration count and check bytes, and finally a length-prefixed creator name. Write appends
 * these fields in a fixed order, and Read takes each one from the offset that order gives it.
 * HasMagic, ReadFileVersion and IsOtherBinaryLayout only look at a file's first bytes, so a caller
 * can sort out what kind of file it has before calling Read.
 */
#include <fbxfilesdk/fbx/FieldFileHeader.h>

#include <fbxfilesdk/fbx/FieldBytes.h>
#include <fbxfilesdk/fbx/FieldOutput.h>

#include <bit>
#include <cstring>

namespace fbxsdk_2006_11_1 {

namespace {

// Carriage return, line feed and end-of-file bytes catch text-mode damage.
constexpr unsigned char kMagic[FieldFileHeader::kMagicSize] = {'F', 'i', 'e', 'l', 'd', 'T', 'r', 'e',
                                                               'e', '-', 'B', '\r', '\n', 0x1A, '\n', 0};

// Maps index 0 to 6 onto the stamp's seven fields, from year to millisecond, so Write and Read
// walk them in one loop and in the same order; callers keep the index in that range.
std::int32_t* TimeStampFields(KFbxDateTime& t, int index) {
    std::int32_t* fields[7] = {&t.mYear, &t.mMonth, &t.mDay, &t.mHour, &t.mMinute, &t.mSecond, &t.mMillisecond};
    return fields[index];
}

}  // namespace

bool FieldFileHeader::HasMagic(const unsigned char* bytes, std::size_t size) {
    return size >= kMagicSize && std::memcmp(bytes, kMagic, kMagicSize) == 0;
}

// Needs only the bytes before the flags, so the version can be learnt from a short prefix before
// the whole header has arrived.
bool FieldFileHeader::ReadFileVersion(const unsigned char* bytes, std::size_t size, std::int32_t& version) {
    // The version ends where the flags begin.
    if (size < kFlagsOffset || !HasMagic(bytes, size) || LoadU32(bytes + 16) != kFormatVersion) return false;
    version = static_cast<std::int32_t>(LoadU32(bytes + 20));
    return true;
}

// Matches printable text of 1 to 64 bytes, then a NUL, then 0x1A, then an optional NUL, then a
// 4-byte version. For text "ABC" the version is read at offset 5, or at 6 when byte 5 is NUL. With
// fewer than 4 bytes left the version is -1, but the layout still counts as found.
bool FieldFileHeader::IsOtherBinaryLayout(const unsigned char* bytes, std::size_t size, std::int64_t& version) {
    // The text is short and printable; no text of a field file holds a NUL.
    constexpr std::size_t kLongestText = 64;
    std::size_t text = 0;
    while (text < size && text < kLongestText && bytes[text] >= 0x20 && bytes[text] < 0x7F) ++text;
    if (text == 0 || size - text < 2 || bytes[text] != 0 || bytes[text + 1] != 0x1A) return false;
    std::size_t at = text + 2;
    if (at < size && bytes[at] == 0) ++at;
    version = size - at >= 4 ? std::int64_t(LoadU32(bytes + at)) : -1;
    return true;
}

void FieldFileHeader::Write(FieldOutput& output) const {
    output.Append(kMagic, kMagicSize);
    output.AppendLittleEndian(kFormatVersion, 4);
    output.AppendLittleEndian(static_cast<std::uint32_t>(info.mFileVersion), 4);
    output.AppendLittleEndian(flags, 4);
    // A copy, because TimeStampFields takes a non-const stamp.
    KFbxDateTime stamp = info.mCreationTimeStamp;
    for (int i = 0; i < 7; ++i) {
        // A clear flag still writes seven zeros, so every later offset stays fixed.
        const std::int32_t value = (flags & eTimeStamp) != 0 ? *TimeStampFields(stamp, i) : 0;
        output.AppendLittleEndian(static_cast<std::uint32_t>(value), 4);
    }
    const bool resolution = (flags & eResolution) != 0;
    output.AppendLittleEndian(std::bit_cast<std::uint64_t>(resolution ? info.mResolutionWidth : 0.0), 8);
    output.AppendLittleEndian(std::bit_cast<std::uint64_t>(resolution ? info.mResolutionHeight : 0.0), 8);
    output.Append(salt, sizeof salt);
    output.AppendLittleEndian(iterations, 4);
    output.Append(check, sizeof check);
    // The creator has no terminator; Read finds it from this length, right after the fixed part.
    output.AppendLittleEndian(static_cast<std::uint32_t>(info.mCreator.GetLen()), 4);
    output.Append(info.mCreator.Buffer(), static_cast<std::size_t>(info.mCreator.GetLen()));
}

bool FieldFileHeader::Read(const unsigned char* bytes, std::size_t size, std::string& error) {
    if (size < kFixedSize || !HasMagic(bytes, size)) {
        error = "the file header is incomplete";
        return false;
    }
    if (LoadU32(bytes + 16) != kFormatVersion) {
        error = "unknown header layout " + std::to_string(LoadU32(bytes + 16));
        return false;
    }
    info.Reset();
    info.mFileVersion = static_cast<std::int32_t>(LoadU32(bytes + 20));
    flags = LoadU32(bytes + kFlagsOffset);
    info.mCreationTimeStampPresent = (flags & eTimeStamp) != 0;
    // The stamp and resolution are read whatever the flags say; the present flags tell whether
    // they mean anything, since Write stores zeros for them otherwise.
    for (int i = 0; i < 7; ++i) {
        *TimeStampFields(info.mCreationTimeStamp, i) = static_cast<std::int32_t>(LoadU32(bytes + 28 + 4 * i));
    }
    info.mResolutionPresent = (flags & eResolution) != 0;
    info.mResolutionWidth = LoadF64(bytes + 56);
    info.mResolutionHeight = LoadF64(bytes + 64);
    std::memcpy(salt, bytes + 72, sizeof salt);
    iterations = LoadU32(bytes + 88);
    std::memcpy(check, bytes + kCheckOffset, sizeof check);
    const std::uint32_t creatorLength = LoadU32(bytes + 124);
    // Rejects unknown flag bits, an iteration count outside 1 to kMaxPasswordIterations, and a
    // creator that is too long or runs past size. The subtraction cannot wrap because size was
    // already checked against kFixedSize.
    if ((flags & ~std::uint32_t(eEncrypted | eTimeStamp | eResolution | ePassword)) != 0 ||
        iterations == 0 || iterations > kMaxPasswordIterations || creatorLength > kMaxCreatorLength ||
        size - kFixedSize < creatorLength) {
        error = "the file header is damaged";
        return false;
    }
    info.mCreator = KString(reinterpret_cast<const char*>(bytes + kFixedSize), static_cast<int>(creatorLength));
    return true;
}

}  // namespace fbxsdk_2006_11_1
