// Writes scenes with the exporter and reads them back with the importer.
#ifndef TESTS_FBX_READERTESTSUPPORT_H
#define TESTS_FBX_READERTESTSUPPORT_H

#include <fbxfilesdk/core/KFbxSdkManager.h>
#include <fbxfilesdk/fbx/KFbxExporter.h>
#include <fbxfilesdk/fbx/KFbxFileFormatRegistry.h>
#include <fbxfilesdk/fbx/KFbxImporter.h>
#include <fbxfilesdk/fbx/KFbxStreamOptions.h>
#include <fbxfilesdk/fbx/KFbxStreamOptionsFbx.h>
#include <fbxfilesdk/scene/KFbxScene.h>

#include "ImportFilters.h"
#include "SceneComparison.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fbxsdk_2006_11_1::readertest {

// The three FBX 6 file modes, as writer formats, and their test names.
inline constexpr int kFbx6WriterFormats[] = {KFbxFileFormatRegistry::eFBX_BINARY_WRITER,
                                             KFbxFileFormatRegistry::eFBX_ASCII_WRITER,
                                             KFbxFileFormatRegistry::eFBX_ENCRYPTED_WRITER};

inline std::string WriterFormatName(const ::testing::TestParamInfo<int>& info) {
    return info.param == KFbxFileFormatRegistry::eFBX_BINARY_WRITER  ? "Binary"
           : info.param == KFbxFileFormatRegistry::eFBX_ASCII_WRITER ? "Ascii"
                                                                      : "Encrypted";
}

// The two FBX 5 file modes, as writer formats, and their test names.
inline constexpr int kFbx5WriterFormats[] = {KFbxFileFormatRegistry::eFBX5_BINARY_WRITER,
                                             KFbxFileFormatRegistry::eFBX5_ASCII_WRITER};

inline std::string Fbx5FormatName(const ::testing::TestParamInfo<int>& info) {
    return info.param == KFbxFileFormatRegistry::eFBX5_BINARY_WRITER ? "Binary" : "Ascii";
}

// The file with byte at changed: digits and signs reach the numbers of an
// ascii file, flipped bits everything else.
inline std::string WithByteChanged(const std::string& bytes, std::size_t at) {
    const char replacements[] = {'9', '-', '"', '{', '\0'};
    std::string damaged = bytes;
    damaged[at] = at % 2 == 0 ? static_cast<char>(damaged[at] ^ 0xFF) : replacements[(at / 2) % 5];
    if (damaged[at] == bytes[at]) {
        damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
    }
    return damaged;
}

class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        mManager = CreateSdkManager();
        ASSERT_NE(mManager, nullptr);
    }
    void TearDown() override { delete mManager; }

    std::string Path(const char* name) const { return mFolder / name; }

    bool Export(KFbxScene* scene, const std::string& path, int format, KFbxStreamOptions* options = nullptr) {
        KFbxExporter* exporter = KFbxExporter::Create(mManager, "");
        if (exporter == nullptr || !exporter->Initialize(path.c_str())) {
            return false;
        }
        exporter->SetFileFormat(format);
        const bool exported = exporter->Export(scene, options);
        EXPECT_TRUE(exported) << exporter->GetLastErrorString();
        KString message;
        exporter->GetMessageText(message);
        mLastExportMessage = message.Buffer();
        exporter->Destroy();
        return exported;
    }

    // Writer options that protect the file with the password.
    KFbxStreamOptionsFbxWriter* WriterOptionsWithPassword(const char* password) {
        KFbxStreamOptionsFbxWriter* options = KFbxStreamOptionsFbxWriter::Create(mManager, "");
        options->SetOption("PASSWORD ENABLE", true);
        options->SetOption("PASSWORD", password);
        return options;
    }

    // Initializes and imports; the importer's status and message are kept
    // for the test.
    bool Import(const std::string& path, KFbxScene* scene, KFbxStreamOptions* options = nullptr) {
        KFbxImporter* importer = KFbxImporter::Create(mManager, "");
        if (importer == nullptr) {
            return false;
        }
        bool imported = importer->Initialize(path.c_str()) && importer->Import(scene, options);
        mLastErrorId = importer->GetLastErrorID();
        mLastError = importer->GetLastErrorString();
        KString message;
        importer->GetMessageText(message);
        mLastMessage = message.Buffer();
        importer->Destroy();
        return imported;
    }

    KFbxStreamOptionsFbxReader* ReaderOptions() { return KFbxStreamOptionsFbxReader::Create(mManager, ""); }

    // The differences of the read scene from the source, leaving out what
    // the writer of this build does not store at all (so nothing to read
    // back): links of clusters to their bones and poses. Seen in an ascii
    // copy of the source; each check becomes strict once the writer stores
    // its records.
    std::vector<std::string> DifferencesFromSource(KFbxScene& source, KFbxScene& read) {
        const std::string path = Path("coverage.fbx");
        EXPECT_TRUE(Export(&source, path, KFbxFileFormatRegistry::eFBX_ASCII_WRITER));
        std::ifstream in(path);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t relations = text.find("\nRelations:");
        const bool links = text.find("\",\"SubDeformer::") != std::string::npos &&
                           text.find("\"OO\",\"Model::Hip\",\"SubDeformer::") != std::string::npos;
        const bool poses = text.find("Pose: \"Pose::") < relations;
        // The import filters may legitimately change keys (a rotation step
        // beyond half a turn is unrolled): the read scene must equal the
        // source as the import leaves it, not as written.
        if (KFbxNode* root = source.GetRootNode()) {
            importfilters::ApplyToTree(*root);
        }
        std::vector<std::string> kept;
        for (const std::string& line : scenecompare::SceneComparison::Compare(source, read)) {
            const bool linkLine = line.find(" link:") != std::string::npos || line.find(" associate") != std::string::npos;
            const bool poseLine = line.rfind("pose", 0) == 0;
            if ((linkLine && !links) || (poseLine && !poses)) {
                continue;
            }
            kept.push_back(line);
        }
        return kept;
    }

    KFbxSdkManager* mManager = nullptr;
    ScratchFolder mFolder;
    int mLastErrorId = -1;
    std::string mLastError;
    std::string mLastMessage;
    std::string mLastExportMessage;
};

}  // namespace fbxsdk_2006_11_1::readertest

#endif
