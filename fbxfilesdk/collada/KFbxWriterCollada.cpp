/*
 * Writes a scene as a COLLADA document by building a libxml2 tree and then saving it into the
 * writer's output file. WriteDocument checks the options, file and node depth, then resets the
 * per-write state and reserves node ids. It then adds the asset, the visual scene with its nodes,
 * the ambient light, the morph target geometries and the animations, and finally hangs the lazily
 * made libraries after the asset. Libraries stay in mLibraryOwners until they join the tree, so
 * whatever is left out is freed with the owners. SaveDocument streams the tree into the file from
 * its start and truncates whatever a longer earlier document left behind.
 */
#include <fbxfilesdk/collada/KFbxWriterCollada.h>

#include <fbxfilesdk/collada/ColladaXmlLibrary.h>
#include <fbxfilesdk/collada/ColladaXmlLookup.h>
#include <fbxfilesdk/collada/ColladaXmlWrite.h>
#include <fbxfilesdk/core/KFbxSdkManager.h>
#include <fbxfilesdk/core/KFbxSystemUtils.h>
#include <fbxfilesdk/core/KFbxUserNotification.h>
#include <fbxfilesdk/fbx/KFbxStreamOptionsForeign.h>
#include <fbxfilesdk/scene/KFbxAxisSystem.h>
#include <fbxfilesdk/scene/KFbxGlobalSettings.h>
#include <fbxfilesdk/scene/KFbxLight.h>
#include <fbxfilesdk/scene/KFbxNode.h>
#include <fbxfilesdk/scene/KFbxScene.h>
#include <fbxfilesdk/scene/KFbxSceneInfo.h>
#include <fbxfilesdk/scene/KFbxSystemUnit.h>

#include <libxml/xmlsave.h>

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <new>
#include <string>

namespace fbxsdk_2006_11_1 {

namespace {

using namespace ColladaXml;

// The notification entry that collects what file readers and writers report.
constexpr int kNotificationEntry = 6;
constexpr const char* kNamespace = "http://www.collada.org/2005/11/COLLADASchema";
constexpr const char* kVersion = "1.4.1";
constexpr const char* kLibraryNames[KFbxWriterCollada::eLIBRARY_COUNT] = {
    "library_images",  "library_materials", "library_effects", "library_geometries", "library_controllers",
    "library_animations", "library_lights", "library_cameras", "library_visual_scenes"};

// Text that XML 1.0 can hold: valid UTF-8 stays; a text that is not UTF-8
// is taken as Latin-1; control characters XML refuses become '?'.
KString ToXmlText(const KString& text) {
    // The bytes are read unsigned, so the tests below compare 0x80 to 0xFF as high bytes rather
    // than as negative chars.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.Buffer());
    const int length = text.GetLen();
    // The whole text is checked once: a single invalid sequence makes every high byte count as
    // Latin-1.
    const bool utf8 = xmlCheckUTF8(bytes) != 0;
    std::string out;
    for (int index = 0; index < length; ++index) {
        const unsigned char c = bytes[index];
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            out += '?';
        } else if (c < 0x80 || utf8) {
            out += static_cast<char>(c);
        } else {
            // A Latin-1 byte becomes its two-byte UTF-8 form. For example, 0xE9 gives
            // 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return KString(out.c_str());
}

// The UTC time as xs:dateTime.
KString CurrentTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // The reentrant gmtime_r fills a local struct, so no static buffer is shared between calls.
    gmtime_r(&now, &utc);
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the added 1900 and 1.
    std::snprintf(text, sizeof(text), "%d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return KString(text);
}

// Gives every element of the tree without a namespace the document's, so the
// tree in memory is what the saved file says.
void SetNamespace(xmlNode* element, xmlNs* ns) {
    // This walks the siblings in a loop and descends into each element's children, so recursion
    // depth follows the tree's depth, not its width.
    for (xmlNode* node = element; node != nullptr; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) {
            if (node->ns == nullptr) {
                xmlSetNs(node, ns);
            }
            // Children are visited even when the element already had its own namespace, so a
            // nested element without one still gets the document's.
            SetNamespace(node->children, ns);
        }
    }
}

}  // namespace

void KFbxWriterCollada::FreeNode::operator()(xmlNode* node) const { xmlFreeNode(node); }

KFbxWriterCollada::KFbxWriterCollada(KFbxSdkManager& manager) : KFbxWriter(manager) {
    // This is only the default until the first write: WriteDocument replaces it with the options'
    // frame period.
    mFramePeriod.SetSecondDouble(1.0 / 30.0);
}

// Closing here means a writer destroyed while open still ends its output through the same path as
// an explicit close.
KFbxWriterCollada::~KFbxWriterCollada() { FileClose(); }

bool KFbxWriterCollada::FileCreate(const char* fileName) {
    // Any file still open from an earlier FileCreate is closed first, so one writer holds one
    // output at a time.
    FileClose();
    mError.ClearError();
    if (fileName == nullptr || fileName[0] == '\0') {
        mError.SetError(eFILE_NOT_OPENED);
        return false;
    }
    // The path as given: the SDK's clean form joins parts with '\', which
    // names another file on POSIX systems.
    const KString path(fileName);
    KFbxCreateDirectoryPath(path.Buffer());
    StartOutput();
    // errno is read straight after the failed Open, so the notification names the system's reason
    // for the refusal.
    if (!mOutput.Open(path.Buffer())) {
        AddNotificationError(SetOpenFailure(path.Buffer(), errno));
        mFileName = KString();
        return false;
    }
    mFileName = path;
    return true;
}

bool KFbxWriterCollada::FileClose() {
    // IsOutputWhole decides what Close does with the output, so a write that did not succeed is
    // not passed on as a finished file.
    const bool closed = mOutput.Close(IsOutputWhole());
    if (!closed) {
        AddNotificationError(SetWriteFailure(mFileName.Buffer(), errno));
    }
    // The name is cleared even when closing failed; the error above has already been reported with
    // it.
    mFileName = KString();
    return closed;
}

bool KFbxWriterCollada::IsFileOpen() { return mOutput.IsOpen(); }

KFbxStreamOptions* KFbxWriterCollada::GetWriteOptions() {
    return KFbxStreamOptionsColladaWriter::Create(&mManager, "");
}

bool KFbxWriterCollada::PreprocessScene(KFbxScene& /*scene*/) { return true; }

bool KFbxWriterCollada::PostprocessScene(KFbxScene& /*scene*/) { return false; }

// This is called both before and after each document, so no tree pointers, ids or temporary
// objects outlive a write. Clearing mLibraryOwners frees every library that never joined the tree.
void KFbxWriterCollada::ResetDocumentState() {
    mLibraryOwners.clear();
    mTreeTops.Forget();
    mLibraries.fill(nullptr);
    mIds.Clear();
    mShapeTargets.clear();
    mMaterialSymbols.clear();
    mStandInMaterials.clear();
    mMaterialElements.clear();
    mEffectElements.clear();
    mTextureMaterials.clear();
    mTemporaryNodes.clear();
    mMatrixNodes.clear();
    mDocumentFolder.reset();
    mStatus = true;
}

xmlNode* KFbxWriterCollada::GetLibrary(ELibrary library) {
    // Libraries are made on first request, so a library nothing asked for never appears in the
    // document.
    if (mLibraries[library] == nullptr) {
        xmlNode* element = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>(kLibraryNames[library]));
        if (element == nullptr) {
            SetFailed();
            return nullptr;
        }
        // Until AttachLibraries puts it in the tree, the free-standing element is owned here and
        // freed by ResetDocumentState.
        mLibraryOwners.emplace_back(element);
        mLibraries[library] = element;
    }
    return mLibraries[library];
}

const KString& KFbxWriterCollada::GetNodeId(const KFbxNode& node) {
    return mIds.Get(&node, "node", node.GetNameString());
}

// The traversal is pre-order (a node before its children), so ids are handed out in tree order and
// two writes of one scene give the same ids. The recursion depth is bounded by the CheckNodeDepth
// test that runs first.
void KFbxWriterCollada::ReserveNodeIds(KFbxNode& node) {
    GetNodeId(node);
    for (int index = 0; index < node.GetChildCount(); ++index) {
        if (KFbxNode* child = node.GetChild(index)) {
            ReserveNodeIds(*child);
        }
    }
}

bool KFbxWriterCollada::Write(KFbxScene* scene, KFbxStreamOptions* options) {
    const bool written = WriteDocument(scene, options);
    NoteWrite(written);
    return written;
}

bool KFbxWriterCollada::WriteDocument(KFbxScene* scene, KFbxStreamOptions* options) {
    mError.ClearError();
    mMessage = KString();
    auto* colladaOptions = dynamic_cast<KFbxStreamOptionsColladaWriter*>(options);
    // A wrong options type, a missing scene or a missing root all count as options not set, and
    // nothing of the writer's state is touched yet.
    if (colladaOptions == nullptr || scene == nullptr || scene->GetRootNode() == nullptr) {
        mError.SetError(eSTREAM_OPTIONS_NOT_SET);
        return false;
    }
    if (!IsFileOpen()) {
        mError.SetError(eFILE_NOT_OPENED);
        return false;
    }
    // Every walk below takes a stack frame per level: the depth is known
    // first, and a scene too deep is refused before any of them.
    if (!CheckNodeDepth(*scene->GetRootNode())) {
        return false;
    }
    // The options are read before ResetDocumentState, which leaves these three members alone.
    mTriangulate = colladaOptions->GetBoolOption("TRIANGULATE", true);
    mSingleMatrix = colladaOptions->GetBoolOption("SINGLE MATRIX", false);
    mFramePeriod = colladaOptions->GetFramePeriod();
    PreprocessScene(*scene);
    ResetDocumentState();
    mScene = scene;
    // Nodes get their ids first, so that their names win over the ids that
    // other objects derive from theirs.
    ReserveNodeIds(*scene->GetRootNode());

    ColladaReadyXml();
    // The unique_ptr frees the whole tree on every early return. Only release() hands it on, and
    // from then on SaveDocument owns it.
    std::unique_ptr<xmlNode, FreeNode> root(xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("COLLADA")));
    // ns stays null when the root could not be made, so one test covers both allocation failures.
    xmlNs* ns = root != nullptr ? xmlNewNs(root.get(), reinterpret_cast<const xmlChar*>(kNamespace), nullptr)
                                : nullptr;
    if (ns == nullptr) {
        AddNotificationError("Could not create the document.");
        mError.SetError(eUNIDENTIFIED_ERROR);
        return false;
    }
    xmlSetNs(root.get(), ns);
    SetAttribute(root.get(), "version", kVersion);

    xmlNode* asset = ExportAsset(root.get(), scene->GetSceneInfo());
    if (asset != nullptr) {
        // The order matters: the scene queues morph targets for ExportShapeGeometries and creates
        // the ids that animation targets must find. The libraries are attached only after all of
        // them are filled.
        ExportScene(root.get(), *scene);
        ExportSceneAmbientLight();
        if (!ExportShapeGeometries(FindChild(mLibraries[eLIBRARY_VISUAL_SCENES], "visual_scene"))) {
            SetFailed();
        }
        if (!ExportLibraryAnimations(*scene->GetRootNode())) {
            SetFailed();
        }
        AttachLibraries(asset);
    } else {
        SetFailed();
    }
    // A single failed step means nothing is saved. Sub-steps keep going after a failure, so all of
    // their notifications are still reported.
    const bool built = !HasFailed();
    const bool saved = built && SaveDocument(root.release());
    mScene = nullptr;
    // Resetting after the save frees the libraries that were never attached and the temporary
    // nodes and materials.
    ResetDocumentState();
    if (!built) {
        mError.SetError(eFILE_CORRUPTED);
        AddNotificationError(KString("The document was not written to ") + mFileName + ".");
    }
    return saved;
}

namespace {

// The file a document is saved into, and the first error writing it.
struct SavedFile {
    std::FILE* mFile;
    int mError;
};

int WritePiece(void* context, const char* bytes, int length) {
    auto& target = *static_cast<SavedFile*>(context);
    // After the first error every later piece is refused, so the error kept is the first one and
    // no bytes follow a gap.
    if (target.mError != 0) return -1;
    // errno is cleared first so that a short write without errno set is reported as EIO rather
    // than as a stale code.
    errno = 0;
    if (std::fwrite(bytes, 1, static_cast<std::size_t>(length), target.mFile) != static_cast<std::size_t>(length)) {
        target.mError = errno != 0 ? errno : EIO;
        return -1;
    }
    return length;
}

}  // namespace

bool KFbxWriterCollada::SaveDocument(xmlNode* root) {
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> document(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")),
                                                       xmlFreeDoc);
    if (document == nullptr) {
        // The document was not made, so the root, which this function now owns, is freed here.
        xmlFreeNode(root);
        return false;
    }
    xmlDocSetRootElement(document.get(), root);
    SetNamespace(root, root->ns);
    // Written as libxml2 serialises it, piece by piece: a document of many
    // megabytes is never held whole a second time, as text.
    std::FILE* file = mOutput.Stream();
    errno = 0;
    SavedFile target{file, 0};
    bool serialised = false;
    // The write starts at offset 0, so a second document written through the same writer
    // overwrites the first from its beginning.
    if (std::fseek(file, 0, SEEK_SET) != 0) {
        target.mError = errno != 0 ? errno : EIO;
    } else if (xmlSaveCtxt* save = xmlSaveToIO(WritePiece, nullptr, &target, "utf-8", XML_SAVE_FORMAT)) {
        serialised = xmlSaveDoc(save, document.get()) >= 0;
        // xmlSaveClose flushes what libxml2 still buffers, so its result counts even when
        // xmlSaveDoc succeeded.
        serialised = xmlSaveClose(save) >= 0 && serialised;
    }
    // A failure without an I/O error is libxml2's own and is reported as a corrupted file. An I/O
    // error falls through to the system error report below.
    if (target.mError == 0 && !serialised) {
        mError.SetError(eFILE_CORRUPTED);
        AddNotificationError(KString("The document was not written to ") + mFileName + ".");
        return false;
    }
    errno = target.mError;
    const long end = target.mError == 0 ? std::ftell(file) : -1;
    // A second write through the same writer replaces the first document.
    const bool written =
        end >= 0 && std::fflush(file) == 0 && ftruncate(fileno(file), static_cast<off_t>(end)) == 0;
    if (!written) {
        // The document was whole: only the file refused it.
        AddNotificationError(SetWriteFailure(mFileName.Buffer(), errno != 0 ? errno : EIO));
    }
    return written;
}

xmlNode* KFbxWriterCollada::ExportAsset(xmlNode* root, const KFbxSceneInfo* sceneInfo) {
    // Children in the schema's order: contributor, created, keywords,
    // modified, revision, subject, title, unit, up_axis.
    xmlNode* asset = AddElement(root, "asset");
    xmlNode* contributor = AddElement(asset, "contributor");
    // Without a contributor the function returns null and WriteDocument marks the write failed.
    if (contributor == nullptr) {
        return nullptr;
    }
    if (sceneInfo != nullptr) {
        AddElement(contributor, "author", ToXmlText(sceneInfo->mAuthor).Buffer());
    }
    AddElement(contributor, "authoring_tool", "FBX COLLADA exporter");
    if (sceneInfo != nullptr) {
        AddElement(contributor, "comments", ToXmlText(sceneInfo->mComment).Buffer());
    }
    // One time is taken for both elements, so created and modified always match.
    const KString now = CurrentTimeText();
    AddElement(asset, "created", now.Buffer());
    if (sceneInfo != nullptr) {
        AddElement(asset, "keywords", ToXmlText(sceneInfo->mKeywords).Buffer());
    }
    AddElement(asset, "modified", now.Buffer());
    if (sceneInfo != nullptr) {
        AddElement(asset, "revision", ToXmlText(sceneInfo->mRevision).Buffer());
        AddElement(asset, "subject", ToXmlText(sceneInfo->mSubject).Buffer());
        AddElement(asset, "title", ToXmlText(sceneInfo->mTitle).Buffer());
    }

    const KFbxGlobalSettings* settings = mScene != nullptr ? mScene->GetGlobalSettings() : nullptr;
    double meter = 0.01;
    const char* upAxis = "Y_UP";
    if (settings != nullptr) {
        // The unit's scale factor over 100 gives metres. For example, a factor of 2.54 gives
        // 0.0254. A factor that is not finite, or not positive, falls back to 0.01.
        const double scale = settings->GetSystemUnit().GetScaleFactor() / 100.0;
        meter = std::isfinite(scale) && scale > 0.0 ? scale : 0.01;
        int sign = 1;
        const int axis = settings->GetAxisSystem().GetUpVector(sign);
        // GetUpVector's 1, 2 and 3 map to X, Y and Z. Any other value keeps Y_UP, with a warning.
        if (axis == 1) {
            upAxis = "X_UP";
        } else if (axis == 2) {
            upAxis = "Y_UP";
        } else if (axis == 3) {
            upAxis = "Z_UP";
        } else {
            AddNotificationWarning("Invalid up-axis: default Y up is used");
        }
        if (sign < 0) {
            AddNotificationWarning("Invalid direction for up-axis: exporter should convert scene.");
        }
        if (settings->GetAxisSystem().GetCoordSystem() != 0) {
            AddNotificationWarning("Axis system is Left Handed: exporter should convert scene.");
        }
    }
    xmlNode* unit = AddElement(asset, "unit");
    SetAttribute(unit, "meter", FormatNumber(meter).Buffer());
    AddElement(asset, "up_axis", upAxis);
    return asset;
}

xmlNode* KFbxWriterCollada::CreateVisualSceneElement(KFbxNode& rootNode) {
    xmlNode* visualScene = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("visual_scene"));
    const KString& id = GetNodeId(rootNode);
    // The visual scene takes the root node's id, which was reserved first and so is derived from
    // the root's name; the scene instance's URL below uses the same id.
    SetAttribute(visualScene, "id", id.Buffer());
    SetAttribute(visualScene, "name", id.Buffer());
    return visualScene;
}

xmlNode* KFbxWriterCollada::ExportScene(xmlNode* root, KFbxScene& scene) {
    KFbxNode& rootNode = *scene.GetRootNode();
    xmlNode* visualScene = CreateVisualSceneElement(rootNode);
    if (visualScene == nullptr) {
        AddNotificationError("Could not export scene node.");
        SetFailed();
        return nullptr;
    }
    xmlNode* library = GetLibrary(eLIBRARY_VISUAL_SCENES);
    if (library == nullptr) {
        xmlFreeNode(visualScene);
        return nullptr;
    }
    xmlAddChild(library, visualScene);
    // The root node itself is not written as a node: its children become the visual scene's top
    // nodes.
    for (int index = 0; index < rootNode.GetChildCount(); ++index) {
        if (KFbxNode* child = rootNode.GetChild(index)) {
            ExportNodeRecursive(visualScene, *child);
        }
    }
    xmlNode* sceneElement = AddElement(root, "scene");
    xmlNode* instance = AddElement(sceneElement, "instance_visual_scene");
    SetAttribute(instance, "url", (KString("#") + GetNodeId(rootNode)).Buffer());
    return visualScene;
}

xmlNode* KFbxWriterCollada::ExportNodeRecursive(xmlNode* parent, KFbxNode& node) {
    xmlNode* element = ExportNode(parent, node);
    // A node that fails is reported and its subtree is skipped, but its siblings are still
    // exported.
    if (element == nullptr) {
        AddNotificationError(KString("Could not export node ") + node.GetNameString());
        SetFailed();
        return nullptr;
    }
    for (int index = 0; index < node.GetChildCount(); ++index) {
        if (KFbxNode* child = node.GetChild(index)) {
            ExportNodeRecursive(element, *child);
        }
    }
    return element;
}

bool KFbxWriterCollada::AttachLibraries(xmlNode* asset) {
    // A visual scene must hold a node: a scene with nothing below its root
    // is written without one (and without the scene that would instance it).
    xmlNode* visualScene = FindChild(mLibraries[eLIBRARY_VISUAL_SCENES], "visual_scene");
    if (visualScene != nullptr && FindChild(visualScene, "node") == nullptr) {
        // Dropping the pointer keeps the library out of the loop below. Its owner is untouched, so
        // the library is freed with the rest.
        mLibraries[eLIBRARY_VISUAL_SCENES] = nullptr;
        if (xmlNode* scene = FindChild(asset->parent, "scene")) {
            xmlUnlinkNode(scene);
            xmlFreeNode(scene);
        }
    }
    xmlNode* previous = asset;
    // Each library is inserted after the previous one, starting from the asset, so they follow
    // ELibrary order. Libraries left empty are skipped.
    for (xmlNode*& library : mLibraries) {
        if (library != nullptr && library->children != nullptr) {
            previous = xmlAddNextSibling(previous, library);
        }
    }
    // What is in the tree now belongs to it; the rest is freed with the owners.
    for (auto& owner : mLibraryOwners) {
        if (owner->parent != nullptr) {
            // The tree now frees what is attached, so ownership is released only for libraries
            // with a parent.
            static_cast<void>(owner.release());
        }
    }
    return true;
}

KFbxVector4 KFbxWriterCollada::GetOrientationFix(const KFbxNode& node) {
    const KFbxNodeAttribute* attribute = node.GetNodeAttribute();
    if (attribute == nullptr) {
        // Angles are in degrees. The fourth component is always 0.
        return KFbxVector4(0.0, 0.0, 0.0, 0.0);
    }
    if (attribute->GetAttributeType() == KFbxNodeAttribute::eLIGHT) {
        const auto* light = static_cast<const KFbxLight*>(attribute);
        const int type = light->GetLightType();
        if (type == KFbxLight::eSPOT || type == KFbxLight::eDIRECTIONAL) {
            return KFbxVector4(90.0, 0.0, 0.0, 0.0);
        }
    } else if (attribute->GetAttributeType() == KFbxNodeAttribute::eCAMERA) {
        return KFbxVector4(0.0, 90.0, 0.0, 0.0);
    }
    return KFbxVector4(0.0, 0.0, 0.0, 0.0);
}

void KFbxWriterCollada::Report(const char* prefix, const KString& message) {
    if (KFbxUserNotification* notification = mManager.GetUserNotification()) {
        notification->AddDetail(kNotificationEntry, KString(prefix) + message);
    }
    mMessage += prefix;
    mMessage += message;
    // A newline is added only when the message lacks one, so an empty message still gives one
    // line.
    if (message.GetLen() == 0 || message[message.GetLen() - 1] != '\n') {
        mMessage += '\n';
    }
}

void KFbxWriterCollada::AddNotificationError(const KString& message) { Report("ERROR: ", message); }

void KFbxWriterCollada::AddNotificationWarning(const KString& message) { Report("Warning: ", message); }

KFbxWriter* CreateColladaWriter(KFbxSdkManager& manager, KFbxIO* /*io*/, int /*subFormat*/) {
    // With nothrow, an allocation failure returns null to the registry instead of throwing.
    return new (std::nothrow) KFbxWriterCollada(manager);
}

}  // namespace fbxsdk_2006_11_1
