/*
 * Checks the path helpers by calling each with sample spellings and comparing results as
 * std::string, using the working folder and a scratch folder of real files and symbolic links.
 * Results are compared through S, so an invalid KString never equals an empty expected string.
 * Tests that touch the disk build their folders and links first, then query relative names,
 * lookups beside a document, and share detection against that tree.
 */
#include <fbxfilesdk/core/KFbxDocumentFileNames.h>
#include <fbxfilesdk/core/KFbxPath.h>

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

using namespace fbxsdk_2006_11_1;

namespace {

// Maps an invalid KString to "<invalid>" rather than "", so the null-input tests below prove the
// helpers return a valid empty string, not an invalid one.
std::string S(const KString& text) { return text.IsOK() ? std::string(text.Buffer()) : std::string("<invalid>"); }

// The working folder in the cleaned form: '\' between parts, rooted at "\".
std::string CleanedWorkingFolder() {
    std::string cwd = std::filesystem::current_path().string();
    for (char& c : cwd) {
        if (c == '/') c = '\\';
    }
    return cwd;
}

// Takes the path by value and turns every '/' into '\', so real scratch paths can also be given in
// backslash spelling.
std::string Backslashed(std::string path) {
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

}  // namespace

TEST(KFbxPath, TakingApart) {
    // Only the last '.' is cut when the extension is dropped: "c.tar.gz" gives "c.tar". Both '/'
    // and '\' end a folder.
    EXPECT_EQ(S(KFbxExtractFileName("C:\\a/b\\c.tar.gz", false)), "c.tar");
    EXPECT_EQ(S(KFbxExtractFileName("C:\\a/b\\c.tar.gz", true)), "c.tar.gz");
    EXPECT_EQ(S(KFbxExtractFileName("plain", false)), "plain");
    // A trailing separator leaves no file name.
    EXPECT_EQ(S(KFbxExtractFileName("dir/", true)), "");

    // A dot inside a folder name is no extension, and a trailing dot gives an empty one.
    EXPECT_EQ(S(KFbxExtractExtension("dir.v2\\file")), "");
    EXPECT_EQ(S(KFbxExtractExtension("a.FBX")), "FBX");
    EXPECT_EQ(S(KFbxExtractExtension("a.")), "");

    EXPECT_EQ(S(KFbxRemoveFileName("a/b\\c")), "a");  // the last '/' wins even before a '\'
    EXPECT_EQ(S(KFbxRemoveFileName("a\\b\\c")), "a\\b");
    // With no separator, KFbxRemoveFileName returns the input unchanged, while
    // KFbxExtractDirectory returns "".
    EXPECT_EQ(S(KFbxRemoveFileName("abc")), "abc");
    EXPECT_EQ(S(KFbxExtractDirectory("abc")), "");
    EXPECT_EQ(S(KFbxExtractDirectory("x/y/z.fbx")), "x/y");

    // A dot in the folder "d.x" is ignored: the extension is replaced when present and appended
    // when not.
    EXPECT_EQ(S(KFbxChangeExtension("d.x/model.fbx", ".fbd")), "d.x/model.fbd");
    EXPECT_EQ(S(KFbxChangeExtension("d.x/model", ".fbd")), "d.x/model.fbd");
}

TEST(KFbxPath, NullAndInvalidTextGiveEmptyResults) {
    // Building a KString from a null pointer gives the invalid text these helpers must tolerate.
    const KString invalid(static_cast<const char*>(nullptr));
    EXPECT_EQ(S(KFbxExtractFileName(invalid, true)), "");
    EXPECT_EQ(S(KFbxCleanPath(invalid)), "");
    EXPECT_FALSE(KFbxIsRelativePath(invalid));
    KString broken(static_cast<const char*>(nullptr));
    char* parts[4];
    // Splitting invalid text reports -1, the same as text with no separator.
    EXPECT_EQ(KFbxSplitPath(broken, parts, 4), -1);
}

TEST(KFbxPath, ExtensionTests) {
    // Extension checks ignore case and look only at the final part, so "a.fbx/b" fails.
    EXPECT_TRUE(KFbxIsFbxFile("a.FBX"));
    EXPECT_TRUE(KFbxHasExtension("x/y.Tga", "tGA"));
    EXPECT_FALSE(KFbxIsFbxFile("fbx"));
    EXPECT_FALSE(KFbxIsFbxFile("a.fbx/b"));
}

TEST(KFbxPath, RootsOfDrivesAndShares) {
    // Roots come back upper-cased: a drive letter with its colon, or a share's host and share name
    // with the separators as given.
    EXPECT_EQ(S(KFbxExtractRoot("c:\\x")), "C:");
    EXPECT_EQ(S(KFbxExtractRoot("\\\\srv\\share\\dir\\f")), "\\\\SRV\\SHARE");
    EXPECT_EQ(S(KFbxExtractRoot("//srv/share")), "//SRV/SHARE");  // exactly three separators: all of it
    // A host without a share, a '/'-rooted path or a plain name has no root.
    EXPECT_EQ(S(KFbxExtractRoot("\\\\srv")), "");
    EXPECT_EQ(S(KFbxExtractRoot("/a/b")), "");
    EXPECT_EQ(S(KFbxExtractRoot("ab")), "");
}

TEST(KFbxPath, RelativeOrAbsolute) {
    EXPECT_FALSE(KFbxIsRelativePath("\\\\srv\\x"));
    // A drive letter alone makes a path absolute, even with no separator after it.
    EXPECT_FALSE(KFbxIsRelativePath("C:x"));
    // On this system a leading separator names the root.
    EXPECT_FALSE(KFbxIsRelativePath("/abs"));
    EXPECT_FALSE(KFbxIsRelativePath("\\abs"));
    EXPECT_TRUE(KFbxIsRelativePath("a/b"));
    // Empty text counts as relative, unlike invalid text, which does not.
    EXPECT_TRUE(KFbxIsRelativePath(""));
}

TEST(KFbxPath, CleaningNormalisesAndRefusesToClimbAboveTheRoot) {
    // Cleaning turns separators into '\', drops "." and lets ".." remove the part before it.
    EXPECT_EQ(S(KFbxCleanPath("C:/x/./y/../z")), "C:\\x\\z");
    // Leading ".." parts of a relative path are kept because nothing is left to remove.
    EXPECT_EQ(S(KFbxCleanPath("../../a/b/..")), "..\\..\\a");
    // Climbing above a drive root makes the whole result empty.
    EXPECT_EQ(S(KFbxCleanPath("C:\\..\\a")), "");
    // On a share, ".." removes the share name, leaving the host.
    EXPECT_EQ(S(KFbxCleanPath("\\\\srv\\share\\..\\x")), "\\\\srv\\x");
    // A bare drive gains a trailing '\', and repeated or trailing separators collapse.
    EXPECT_EQ(S(KFbxCleanPath("C:")), "C:\\");
    EXPECT_EQ(S(KFbxCleanPath("\\\\")), "\\\\");
    EXPECT_EQ(S(KFbxCleanPath("a//b///")), "a\\b");
    // A path of only "." parts cleans to "".
    EXPECT_EQ(S(KFbxCleanPath("./.")), "");
    EXPECT_EQ(S(KFbxCleanPath("/a/b")), "\\a\\b");
    EXPECT_EQ(S(KFbxCleanPath("/a/../..")), "");
    EXPECT_EQ(S(KFbxCleanPath("/")), "\\");
    // Cleaning is stable.
    for (const char* path : {"C:/x/../y", "../a/./b", "/r/s/../t", "\\\\srv\\s\\x"}) {
        const KString once = KFbxCleanPath(path);
        EXPECT_EQ(S(KFbxCleanPath(once)), S(once)) << path;
    }
}

TEST(KFbxPath, CleaningUtf16FollowsTheSameRulesIntoABoundedBuffer) {
    char16_t out[32];
    ASSERT_TRUE(KFbxCleanPathW(u"C:/x/./y/../z", out, 32));
    EXPECT_EQ(std::u16string(out), u"C:\\x\\z");
    ASSERT_TRUE(KFbxCleanPathW(u"\\\\srv\\share\\..\\x", out, 32));
    EXPECT_EQ(std::u16string(out), u"\\\\srv\\x");
    // When the cleaned text would not fit in 8 units, the call fails and leaves an empty string,
    // so no partial path is ever read.
    EXPECT_FALSE(KFbxCleanPathW(u"C:/a/very/long/path/that/does/not/fit", out, 8));
    EXPECT_EQ(out[0], u'\0');

    // Empty tokens between repeated separators are skipped: "//a/bc//d" has a, bc and d, so 3.
    EXPECT_EQ(KFbxCountTokensW(u"//a/bc//d", u"/"), 3);
    EXPECT_EQ(KFbxCountTokensW(u"", u"/"), 0);
    char16_t token[4];
    // Token 1 is "bc"; token 3 is out of range, and "abcdef" needs 7 units with its end, more than
    // the 4 given.
    EXPECT_TRUE(KFbxGetTokenW(u"//a/bc//d", 1, u"/", token, 4));
    EXPECT_EQ(std::u16string(token), u"bc");
    EXPECT_FALSE(KFbxGetTokenW(u"//a/bc//d", 3, u"/", token, 4));
    EXPECT_FALSE(KFbxGetTokenW(u"abcdef", 0, u"/", token, 4));
    EXPECT_TRUE(KFbxIsCharInSetW(u'/', u"\\/"));
    // A null set contains no character.
    EXPECT_FALSE(KFbxIsCharInSetW(u'/', nullptr));
}

TEST(KFbxPath, Joining) {
    // The joined result is cleaned; an absolute second part replaces the first.
    EXPECT_EQ(S(KFbxJoinPath("C:\\dir", "sub/f.fbx")), "C:\\dir\\sub\\f.fbx");
    EXPECT_EQ(S(KFbxJoinPath("C:\\dir", "D:\\f.fbx")), "D:\\f.fbx");
    EXPECT_EQ(S(KFbxJoinPath("C:\\dir\\", "f.fbx")), "C:\\dir\\f.fbx");
    EXPECT_EQ(S(KFbxJoinPath("", "a/f.fbx")), "a\\f.fbx");
    EXPECT_EQ(S(KFbxJoinPath("/home/u", "../f")), "\\home\\f");
    EXPECT_EQ(S(KFbxJoinPath("/home/u", "/etc/f")), "\\etc\\f");
}

TEST(KFbxPath, MakingAbsoluteUsesTheWorkingFolder) {
    // A relative name is joined to the working folder, then cleaned.
    EXPECT_EQ(S(KFbxMakeAbsolutePath("a/./b.fbx")), CleanedWorkingFolder() + "\\a\\b.fbx");
    EXPECT_EQ(S(KFbxMakeAbsolutePath("C:/x/../y")), "C:\\y");
    EXPECT_EQ(S(KFbxMakeAbsolutePath("/srv/f")), "\\srv\\f");
}

TEST(KFbxPath, SplittingCutsInPlaceWithinTheCapacity) {
    // Splitting cuts the buffer in place: the first part stays in the path, later parts go to the
    // array, and the return is the index of the last one stored.
    KString path("a\\b/c\\d");
    char* parts[8] = {};
    EXPECT_EQ(KFbxSplitPath(path, parts, 8), 2);
    EXPECT_STREQ(parts[0], "b");
    EXPECT_STREQ(parts[1], "c");
    EXPECT_STREQ(parts[2], "d");
    EXPECT_STREQ(path.Buffer(), "a");

    KString many("/1/2/3/4/5/6");
    char* two[2] = {};
    // The leading '/' leaves the path empty; only "1" and "2" fit in two slots, so the result is
    // 1.
    EXPECT_EQ(KFbxSplitPath(many, two, 2), 1);  // no more than the capacity is stored
    EXPECT_STREQ(two[1], "2");
    KString none("abc");
    EXPECT_EQ(KFbxSplitPath(none, parts, 8), -1);
}

TEST(KFbxPath, RelativePaths) {
    // Drive letters match regardless of case; KFbxGetRelativePath joins with '/', while the file
    // variant uses '\'.
    EXPECT_EQ(S(KFbxGetRelativePath("C:\\data\\models\\", "c:\\data\\tex\\wood.tga")), "../tex/wood.tga");
    EXPECT_EQ(S(KFbxGetRelativeFilePath("C:\\data\\models\\", "c:\\data\\tex\\wood.tga")), "..\\tex\\wood.tga");
    // Different drives share no root, so the target is returned whole.
    EXPECT_EQ(S(KFbxGetRelativePath("C:\\a\\", "D:\\a\\f.tga")), "D:\\a\\f.tga");
    EXPECT_EQ(S(KFbxGetRelativePath("/home/u/data/models/", "/home/u/data/tex/w.tga")), "../tex/w.tga");
    EXPECT_EQ(S(KFbxGetRelativePath("/a/b/", "/a/b/c/d/f")), "c/d/f");
    // Relative folders count from their first part.
    EXPECT_EQ(S(KFbxGetRelativePath("data/a/", "other/a/f.tga")), "../../other/a/f.tga");
    // File names are case-sensitive here, and so are folder names.
    EXPECT_EQ(S(KFbxGetRelativePath("/x/Data/m/", "/x/data/t/f")), "../../data/t/f");
    // A rooted and a relative path share no root.
    EXPECT_EQ(S(KFbxGetRelativePath("models/", "/abs/f.tga")), "/abs/f.tga");
    // A file without a folder lies in the working folder.
    const std::string cwd = std::filesystem::current_path().string();
    // A bare file name is taken from the working folder, so one subfolder deeper gives "..\f.tga".
    EXPECT_EQ(S(KFbxGetRelativeFilePath((cwd + "/").c_str(), "f.tga")), "f.tga");
    EXPECT_EQ(S(KFbxGetRelativeFilePath((cwd + "/sub/").c_str(), "f.tga")), "..\\f.tga");
}

TEST(KFbxPath, DirectoryBelowRoot) {
    // The drive or share root is removed and a '/' is appended.
    EXPECT_EQ(S(KFbxGetDirectoryBelowRoot("C:\\data\\f.fbx")), "\\data/");
    EXPECT_EQ(S(KFbxGetDirectoryBelowRoot("\\\\srv\\share\\dir\\f")), "\\dir/");
    EXPECT_EQ(S(KFbxGetDirectoryBelowRoot("f.fbx")), std::filesystem::current_path().string() + "/");
}

TEST(KFbxPath, DocumentsNameTheirFilesFromTheirFolderAsTheSystemFollowsIt) {
    // The tree holds deep/er/link leading to models, and models/outside.tga, a link leading to the
    // folder deep.
    const ScratchFolder scratch;
    const std::string root = scratch.Path().string();
    std::filesystem::create_directories(scratch.Path() / "models/tex");
    std::filesystem::create_directories(scratch.Path() / "deep/er");
    std::filesystem::create_directory_symlink(scratch.Path() / "models", scratch.Path() / "deep/er/link");
    std::filesystem::create_symlink(scratch.Path() / "deep", scratch.Path() / "models/outside.tga");
    const std::string wood = scratch.Write("models/tex/wood.tga", "tga");
    // ".." out of a link's folder climbs from where the link leads; a link
    // beside the document is named there, wherever it leads; the SDK's clean
    // form separates folders by '\\'.
    EXPECT_EQ(S(KFbxNameFromDocument((root + "/deep/er/link/tex/car.fbx").c_str(), wood.c_str())), "wood.tga");
    EXPECT_EQ(S(KFbxNameFromDocument((root + "/deep/er/car.fbx").c_str(), (root + "/deep/er/link/x.tga").c_str())),
              "../../models/x.tga");
    // outside.tga is named as the link beside the document, not as the folder it leads to.
    EXPECT_EQ(S(KFbxNameFromDocument((root + "/models/car.dae").c_str(), (root + "/models/outside.tga").c_str())),
              "outside.tga");
    EXPECT_EQ(S(KFbxNameFromDocument(Backslashed(root + "/deep/car.fbx").c_str(), Backslashed(wood).c_str())),
              "../models/tex/wood.tga");

    // Backslashed input still finds the file, which is returned in wood's own spelling.
    EXPECT_EQ(S(KFbxFindBesideDocument(Backslashed(root + "/models/car.fbx").c_str(), "tex\\wood.tga")), wood);
    EXPECT_EQ(S(KFbxFindBesideDocument((root + "/deep/er/link/car.fbx").c_str(), "../models/tex/wood.tga")), wood);
    EXPECT_EQ(S(KFbxFindBesideDocument((root + "/models/car.fbx").c_str(), "tex/missing.tga")), "");
    // An absolute name is not looked up beside the document, even though the file exists.
    EXPECT_EQ(S(KFbxFindBesideDocument((root + "/models/car.fbx").c_str(), wood.c_str())), "");

    // A file the reader's trust refuses is not found: it is asked in place
    // of the look whether the process can read it, of the file from the
    // root as the system follows the name; a relative name from the root is
    // the working folder's.
    std::filesystem::create_directories(scratch.Path() / "models/car.fbm");
    scratch.Write("models/car.fbm/wood.tga", "planted");
    const KFbxDocumentFolder folder(KString((root + "/models/car.fbx").c_str()));
    std::vector<std::string> asked;
    // Records each path it is asked about and refuses anything under a ".fbm" folder.
    const KFbxDocumentFolder::FileTrust trust = [&asked](const std::string& path) {
        asked.push_back(path);
        return path.find(".fbm") == std::string::npos && std::filesystem::exists(path);
    };
    for (const char* name : {"car.fbm/wood.tga", "tex/../car.fbm/wood.tga"}) {
        EXPECT_NE(S(folder.Find(name)), "") << name;
        EXPECT_EQ(S(folder.Find(name, trust)), "") << name;
    }
    // Each trusted lookup asks once with the resolved full path, so both spellings give the same
    // path, twice.
    EXPECT_EQ(asked, std::vector<std::string>(2, root + "/models/car.fbm/wood.tga"));
    EXPECT_EQ(S(folder.Find("tex/wood.tga", trust)), wood);
    // A relative name is taken from the working folder; an absolute one is returned unchanged.
    EXPECT_EQ(S(folder.FromRoot("tex/wood.tga")), std::filesystem::current_path().string() + "/tex/wood.tga");
    EXPECT_EQ(S(folder.FromRoot(wood.c_str())), wood);
}

// Two leading separators name a network share's file, but where this
// system finds a file by the name, or a folder of its root by the share's
// host, as it reads the name with one separator.
TEST(KFbxPath, TwoLeadingSeparatorsNameAShareOnlyWhereThisMachineHasNoSuchFile) {
    const ScratchFolder scratch;
    const std::string wood = scratch.Write("wood.tga", "tga");
    // top is the first folder below "/" in the scratch path; the double-slash rows need one that
    // exists.
    const std::string top = scratch.Path().begin()->string() == "/" ? std::next(scratch.Path().begin())->string() : "";
    ASSERT_FALSE(top.empty());
    const struct {
        std::string path;
        bool share;
    } rows[] = {
        {"\\\\qalimor-no-such-host\\share\\y.tga", true},
        {"//qalimor-no-such-host/share/y.tga", true},
        {"//qalimor-no-such-host", true},
        {"/" + wood, false},
        {"//" + top + "/qalimor-no-such-folder/y.tga", false},
        // Backslashes are another system's: its share, whatever this one has.
        {Backslashed("/" + wood), true},
        {"\\\\" + top + "\\qalimor-no-such-folder\\y.tga", true},
        {"/\\" + top + "/y.tga", true},
        {"///qalimor-no-such-host/y.tga", false},
        {"/qalimor-no-such-host/y.tga", false},
        {"//", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(KFbxIsSharePath(row.path.c_str()), row.share) << row.path;
    }
}
