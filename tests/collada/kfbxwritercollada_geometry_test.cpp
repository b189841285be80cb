// Meshes, materials and textures written by the COLLADA writer: the
// document's form, the read back through the COLLADA reader, and the
// caller's scene left as it was.
#include "collada/ColladaWriterScenes.h"
#include "collada/ColladaWriterSupport.h"

#include <fbxfilesdk/collada/KFbxColladaFormats.h>
#include <fbxfilesdk/fbx/KFbxExporter.h>
#include <fbxfilesdk/fbx/KFbxFileFormatRegistry.h>
#include <fbxfilesdk/fbx/KFbxImporter.h>
#include <fbxfilesdk/fbx/KFbxStreamOptionsFbx.h>
#include <fbxfilesdk/formats/KFbxFormatsObj.h>
#include <fbxfilesdk/geometry/KFbxSurfaceLambert.h>
#include <fbxfilesdk/geometry/KFbxSurfacePhong.h>
#include <fbxfilesdk/geometry/KFbxTexture.h>
#include <fbxfilesdk/core/KFbxDataType.h>
#include <fbxfilesdk/core/KFbxTypedProperty.h>
#include <fbxfilesdk/geometry/KFbxPatch.h>
#include <fbxfilesdk/scene/KFbxCamera.h>
#include <fbxfilesdk/scene/KFbxVideo.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

namespace fbxsdk_2006_11_1::colladatest {
namespace {

using ColladaXml::FindChild;
using ColladaXml::GetAttribute;

// Fixture whose helpers build meshes, materials and textures in mManager and mScene before each
// test writes the scene with WriteValid and checks the text in mText, the parsed elements and a
// read back.
class ColladaWriterGeometryTest : public ColladaWriteTest {
protected:
    // Box: two quads and a triangle over six points, materials A (Lambert)
    // and B (Phong) by polygon (A, B, A), UVs on layers 0 (by polygon
    // vertex, index to direct) and 1 (by control point, direct), colours
    // on layer 0 (by polygon vertex, direct).
    KFbxMesh* BuildBox() {
        // Six control points and three polygons of 4, 4 and 3 corners, so the mesh has 11 polygon
        // vertices; that count sizes the UV index array and the colour array below.
        KFbxMesh* mesh = AddMeshNode(mManager, mScene->GetRootNode(), "Box",
                                     {Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(0, 1, 0), Point(0, 0, 1),
                                      Point(1, 0, 1)},
                                     {{0, 1, 2, 3}, {0, 1, 5, 4}, {1, 2, 5}});
        // A is a Lambert with a red diffuse; the effect test expects "1.000000 0.000000 0.000000
        // 1.000000" from it, and the read back expects red 1.0.
        KFbxSurfaceLambert* a = KFbxSurfaceLambert::Create(mManager, "A");
        a->GetDiffuseColor().Set(&kRed, eFbxValueDouble3);
        // B keeps the Phong defaults and only has to come back as a Phong.
        KFbxSurfacePhong* b = KFbxSurfacePhong::Create(mManager, "B");
        KFbxLayer* layer0 = LayerOf(mesh, 0);
        // Two direct entries, A at 0 and B at 1, chosen for each polygon through the index array.
        KFbxLayerElementMaterial* materials = mManager->CreateLayerElementMaterial("");
        materials->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
        materials->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
        materials->GetDirectArray().Add(a);
        materials->GetDirectArray().Add(b);
        // Polygon 0 and 2 take A and polygon 1 takes B, so A binds two polygons and B one; the
        // read back test counts three <p> elements from this.
        for (const int index : {0, 1, 0}) {
            materials->GetIndexArray().Add(index);
        }
        layer0->SetMaterials(materials);
        KFbxLayerElementUV* uv0 = mManager->CreateLayerElementUV("map0");
        uv0->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
        uv0->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
        // Four UV values, value v giving (v * 0.25, 1 - v * 0.125): v = 3 gives (0.75, 0.625).
        for (int value = 0; value < 4; ++value) {
            uv0->GetDirectArray().Add(KFbxVector2(value * 0.25, 1.0 - value * 0.125));
        }
        // One index per polygon vertex, 11 in all: the first quad takes 0 1 2 3, the second 3 2 1
        // 0 and the triangle 1 1 2, so corners share and repeat values.
        for (const int index : {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 2}) {
            uv0->GetIndexArray().Add(index);
        }
        layer0->SetUVs(uv0);
        KFbxLayerElementVertexColor* colors = mManager->CreateLayerElementColor("");
        colors->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
        colors->SetReferenceMode(KFbxLayerElement::eDIRECT);
        // Eleven direct colours, one per polygon vertex: value 10 gives (1.0, 0.5, 0.5, 1.0).
        for (int value = 0; value < 11; ++value) {
            colors->GetDirectArray().Add(KFbxColor(value / 10.0, 0.5, 1.0 - value / 20.0, 1.0));
        }
        layer0->SetVertexColors(colors);
        // The second layer carries only a UV set, so the mesh has two UV sets for the writer to
        // name and keep apart.
        KFbxLayer* layer1 = LayerOf(mesh, 1);
        KFbxLayerElementUV* uv1 = mManager->CreateLayerElementUV("map1");
        uv1->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
        uv1->SetReferenceMode(KFbxLayerElement::eDIRECT);
        // One direct UV per control point, six in all, value 5 giving (2.5, 0.625).
        for (int value = 0; value < 6; ++value) {
            uv1->GetDirectArray().Add(KFbxVector2(value * 0.5, value * 0.125));
        }
        layer1->SetUVs(uv1);
        return mesh;
    }

    // Adds one texture to layer 0 in the given channel, through an index-to-direct element whose
    // only direct entry is the texture; returns it so that callers can set its wrap mode or
    // material use.
    KFbxTexture* AddTexture(KFbxMesh* mesh, const char* name, const char* file, int channel,
                            KFbxLayerElement::EMappingMode mode = KFbxLayerElement::eALL_SAME) {
        KFbxTexture* texture = KFbxTexture::Create(mManager, name);
        texture->SetFileName(file);
        KFbxLayerElementTexture* textures = mManager->CreateLayerElementTexture("");
        textures->SetMappingMode(mode);
        textures->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
        textures->GetDirectArray().Add(texture);
        // By polygon needs one index for each polygon, all 0 here; the other mode callers pass,
        // all same, needs a single index.
        if (mode == KFbxLayerElement::eBY_POLYGON) {
            for (int polygon = 0; polygon < mesh->GetPolygonCount(); ++polygon) {
                textures->GetIndexArray().Add(0);
            }
        } else {
            textures->GetIndexArray().Add(0);
        }
        LayerOf(mesh, 0)->SetTexturesOfChannel(textures, channel);
        return texture;
    }

    // Diffuse colour of material A, set through a pointer to its three doubles.
    inline static const fbxDouble3 kRed{1.0, 0.0, 0.0};
};

// Writes the box and checks both the document's layout and that the polygons and materials survive
// a read back.
TEST_F(ColladaWriterGeometryTest, MeshWithMaterialsUvSetsAndColoursReadsBackTheSame) {
    KFbxMesh* box = BuildBox();
    const std::string path = WriteValid();
    // The geometry's id is the node name with "-lib" and its name is the node name with "Mesh".
    xmlNode* geometry = FindById("Box-lib");
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(GetAttribute(geometry, "name"), KString("BoxMesh"));
    xmlNode* mesh = FindChild(geometry, "mesh");
    // Four sources, as many as the box's positions, two UV sets and colours, then the vertices and
    // one polygons element for each of the two materials.
    EXPECT_EQ(ChildNames(mesh), (std::vector<std::string>{"source", "source", "source", "source", "vertices",
                                                          "polygons", "polygons"}));
    // Each polygon is written once: A holds two, B one.
    EXPECT_EQ(CountOf(mText, "<p>"), 3);
    // ExpectSamePolygons compares the scene's box and the box read back.
    KFbxScene* read = ReadBack(path);
    KFbxMesh* readBox = MeshOf(read, "Box");
    ASSERT_NE(readBox, nullptr);
    ExpectSamePolygons(*box, *readBox);
    // The shading models and colours come back with the materials.
    ASSERT_EQ(readBox->GetMaterialCount(), 2);
    // The read back order of materials is not assumed, so each is checked by its name.
    for (int index = 0; index < 2; ++index) {
        KFbxSurfaceMaterial* material = readBox->GetMaterial(index);
        if (std::string(material->GetName()) == "A") {
            // A Phong converts to a Lambert too, so only the failed Phong cast tells A's shading
            // model apart from B's.
            auto* lambert = dynamic_cast<KFbxSurfaceLambert*>(material);
            ASSERT_NE(lambert, nullptr);
            EXPECT_EQ(dynamic_cast<KFbxSurfacePhong*>(material), nullptr);
            EXPECT_NEAR(lambert->GetDiffuseColor().GetDouble3()[0], 1.0, 1e-6);
        } else {
            EXPECT_STREQ(material->GetName(), "B");
            EXPECT_NE(dynamic_cast<KFbxSurfacePhong*>(material), nullptr);
        }
    }
}

// The scene's transparency is the transparent colour times the factor; every
// reader must find the opacity that leaves.
TEST_F(ColladaWriterGeometryTest, TransparencyGivesEveryReaderTheScenesOpacity) {
    // One material per case: its name, whether it is a Phong, its transparent colour and factor,
    // and the opacity every reader should derive.
    struct Case {
        const char* mName;
        bool mPhong;
        fbxDouble3 mColor;
        double mFactor;
        double mOpacity;
    };
    // Worked opacities: Quarter is 1 - 1.0 * 0.25 = 0.75, Grey is 1 - 0.5 * 0.5 = 0.75, Clear is 1
    // - 1.0 * 1.0 = 0, and a zero factor leaves 1 whatever the colour.
    const Case cases[] = {
        {"Opaque", false, {0.0, 0.0, 0.0}, 0.0, 1.0},     {"OpaqueWhite", true, {1.0, 1.0, 1.0}, 0.0, 1.0},
        {"Quarter", true, {1.0, 1.0, 1.0}, 0.25, 0.75}, {"Clear", false, {1.0, 1.0, 1.0}, 1.0, 0.0},
        {"Grey", true, {0.5, 0.5, 0.5}, 0.5, 0.75},
    };
    // Each case gets its own triangle over the same three points, so each material is bound by
    // exactly one polygon.
    std::vector<std::vector<int>> polygons;
    KFbxLayerElementMaterial* materials = mManager->CreateLayerElementMaterial("");
    materials->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
    materials->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    for (const Case& item : cases) {
        // A Phong pointer converts to a Lambert pointer, so one variable holds both kinds for the
        // setters below.
        KFbxSurfaceLambert* material = item.mPhong ? KFbxSurfacePhong::Create(mManager, item.mName)
                                                   : KFbxSurfaceLambert::Create(mManager, item.mName);
        material->GetTransparentColor().Set(&item.mColor, eFbxValueDouble3);
        material->GetTransparencyFactor().Set(&item.mFactor, eFbxValueDouble);
        // Add returns the position of the new direct entry, so polygon i is indexed to material i.
        materials->GetIndexArray().Add(materials->GetDirectArray().Add(material));
        polygons.push_back({0, 1, 2});
    }
    KFbxMesh* mesh = AddMeshNode(mManager, mScene->GetRootNode(), "Panes", {Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0)},
                                 polygons);
    LayerOf(mesh, 0)->SetMaterials(materials);
    const std::string path = WriteValid();

    // Opacity our reader yields for each material name: 1 minus the mean of the transparent colour
    // times the factor.
    std::map<std::string, double> ours;
    KFbxMesh* read = MeshOf(ReadBack(path), "Panes");
    ASSERT_NE(read, nullptr);
    for (int index = 0; index < read->GetMaterialCount(); ++index) {
        const auto* material = dynamic_cast<KFbxSurfaceLambert*>(read->GetMaterial(index));
        ASSERT_NE(material, nullptr);
        const fbxDouble3 color = material->GetTransparentColor().GetDouble3();
        ours[material->GetName()] =
            1.0 - (color[0] + color[1] + color[2]) / 3.0 * material->GetTransparencyFactor().GetDouble();
    }
    // Without an assimp command the map stays empty and its checks below are skipped.
    const AssimpMaterialMap theirs = CommandExists("assimp") ? AssimpMaterials(path, mFolder / "dump.assxml") : AssimpMaterialMap{};
    std::map<std::string, double> pycollada;
    if (PycolladaInstalled()) {
        // The schema's rules, on what pycollada parsed.
        std::istringstream lines(RunPycollada(
            "import collada, sys\n"
            "for m in collada.Collada(sys.argv[1]).materials:\n"
            "    e = m.effect\n"
            "    t = 1.0 if e.transparency is None else e.transparency\n"
            "    c = e.transparent if isinstance(e.transparent, tuple) else (1.0, 1.0, 1.0, 1.0)\n"
            "    if e.opaque_mode == 'RGB_ZERO':\n"
            "        print(m.id, 1.0 - (c[0] * 0.212671 + c[1] * 0.715160 + c[2] * 0.072169) * t)\n"
            "    else:\n"
            "        print(m.id, c[3] * t)\n",
            path));
        // Each printed line is a material id and an opacity; the loop ends at the first pair that
        // fails to parse, and the ids are looked up by the case names.
        std::string id;
        for (double opacity; lines >> id >> opacity;) {
            pycollada[id] = opacity;
        }
    }
    // Our reader is checked always, the external readers only when they gave results, with a
    // looser tolerance for their printed or string values.
    for (const Case& item : cases) {
        EXPECT_NEAR(ours[item.mName], item.mOpacity, 1e-6) << item.mName;
        if (!theirs.empty()) {
            const auto found = theirs.find(item.mName);
            ASSERT_NE(found, theirs.end()) << item.mName;
            // assimp reports the opacity as text under "$mat.opacity", hence atof.
            EXPECT_NEAR(std::atof(found->second.at("$mat.opacity").c_str()), item.mOpacity, 1e-5) << item.mName;
        }
        if (!pycollada.empty()) {
            EXPECT_NEAR(pycollada[item.mName], item.mOpacity, 1e-5) << item.mName;
        }
    }
}

TEST_F(ColladaWriterGeometryTest, TriangulationFansEveryPolygonOnceAndLeavesTheSceneMesh) {
    KFbxMesh* box = BuildBox();
    // With the first flag set the document carries triangles: one triangles element per material,
    // A and B, and no polygons element.
    const std::string path = WriteValid(true);
    EXPECT_EQ(CountOf(mText, "<triangles "), 2);
    EXPECT_EQ(CountOf(mText, "<polygons "), 0);
    // The scene's box still has three polygons with a quad first, so the triangulation does not
    // touch the caller's mesh.
    EXPECT_EQ(box->GetPolygonCount(), 3);
    EXPECT_EQ(box->GetPolygonSize(0), 4);
    KFbxScene* read = ReadBack(path);
    KFbxMesh* readBox = MeshOf(read, "Box");
    ASSERT_NE(readBox, nullptr);
    // Each quad becomes two triangles and the triangle stays one: 2 + 2 + 1 = 5.
    EXPECT_EQ(readBox->GetPolygonCount(), 5);
    // Every triangle's corners, with their UVs and colours, are corners of
    // one polygon of the same material.
    const std::vector<PolygonView> polygons = ViewPolygons(*box);
    // A triangle passes when some original polygon with the same material holds every one of its
    // corners; each corner is a vector of numbers compared entry by entry within 1e-6.
    for (const PolygonView& triangle : ViewPolygons(*readBox)) {
        bool found = false;
        for (const PolygonView& polygon : polygons) {
            bool all = polygon.mMaterial == triangle.mMaterial;
            for (const std::vector<double>& corner : triangle.mCorners) {
                bool has = false;
                for (const std::vector<double>& candidate : polygon.mCorners) {
                    bool same = candidate.size() == corner.size();
                    for (std::size_t k = 0; same && k < corner.size(); ++k) {
                        // NaN never compares equal, so a NaN entry matches only a NaN entry.
                        same = std::isnan(corner[k]) ? std::isnan(candidate[k]) : std::fabs(corner[k] - candidate[k]) < 1e-6;
                    }
                    has = has || same;
                }
                all = all && has;
            }
            found = found || all;
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(ColladaWriterGeometryTest, LambertAndPhongEffectsInSchemaOrder) {
    BuildBox();
    WriteValid();
    // The material's id is its name and its instance_effect points at the effect id, the name with
    // "-fx".
    xmlNode* a = FindById("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(GetAttribute(FindChild(a, "instance_effect"), "url"), KString("#A-fx"));
    xmlNode* lambert = FindChild(FindChild(FindChild(FindById("A-fx"), "profile_COMMON"), "technique"), "lambert");
    // A Lambert has no specular, shininess or reflectivity, so those never appear between diffuse
    // and transparent.
    EXPECT_EQ(ChildNames(lambert),
              (std::vector<std::string>{"emission", "ambient", "diffuse", "transparent", "transparency"}));
    EXPECT_EQ(ChildText(FindChild(lambert, "diffuse"), "color"), "1.000000 0.000000 0.000000 1.000000");
    xmlNode* phong = FindChild(FindChild(FindChild(FindById("B-fx"), "profile_COMMON"), "technique"), "phong");
    // The Phong adds specular and shininess after diffuse and reflective and reflectivity before
    // transparent.
    EXPECT_EQ(ChildNames(phong), (std::vector<std::string>{"emission", "ambient", "diffuse", "specular", "shininess",
                                                           "reflective", "reflectivity", "transparent",
                                                           "transparency"}));
    // Both materials are bound on the instance under their ids.
    EXPECT_EQ(CountOf(mText, "<instance_material symbol=\"A\" target=\"#A\"/>"), 1);
    EXPECT_EQ(CountOf(mText, "<instance_material symbol=\"B\" target=\"#B\"/>"), 1);
}

TEST_F(ColladaWriterGeometryTest, TexturesGoIntoTheirMaterialsChannelsAndReadBack) {
    KFbxMesh* box = BuildBox();
    // wood is indexed per polygon; shine and sky use the helper's all-same mapping.
    AddTexture(box, "wood", "maps/wood grain.tga", KFbxLayerElement::eDIFFUSE_TEXTURES,
               KFbxLayerElement::eBY_POLYGON);
    KFbxTexture* shine = AddTexture(box, "shine", "/abs/shine.png", KFbxLayerElement::eSPECULAR_TEXTURES);
    shine->SetWrapMode(KFbxTexture::eCLAMP, KFbxTexture::eREPEAT);
    AddTexture(box, "sky", "sky.png", KFbxLayerElement::eREFLECTION_TEXTURES);
    const std::string path = WriteValid();
    EXPECT_EQ(ChildText(FindById("wood-image"), "init_from"), "./maps/wood%20grain.tga");
    EXPECT_EQ(ChildText(FindById("shine-image"), "init_from"), "file:///abs/shine.png");
    // wood replaces both diffuse colours; the specular texture goes only
    // where the shading has a specular channel (B's phong, not A's lambert).
    xmlNode* lambert = FindChild(FindChild(FindChild(FindById("A-fx"), "profile_COMMON"), "technique"), "lambert");
    EXPECT_EQ(ChildNames(FindChild(lambert, "diffuse")), std::vector<std::string>{"texture"});
    // A channel the effect did not have goes to its place in the schema's order.
    EXPECT_EQ(ChildNames(lambert), (std::vector<std::string>{"emission", "ambient", "diffuse", "reflective",
                                                             "transparent", "transparency"}));
    // The texture element names the image by its id, the texture name with "-image".
    EXPECT_EQ(GetAttribute(FindChild(FindChild(lambert, "diffuse"), "texture"), "texture"), KString("wood-image"));
    xmlNode* phong = FindChild(FindChild(FindChild(FindById("B-fx"), "profile_COMMON"), "technique"), "phong");
    xmlNode* specular = FindChild(FindChild(phong, "specular"), "texture");
    ASSERT_NE(specular, nullptr);
    // The texcoord names the UV set as CHANNEL0.
    EXPECT_EQ(GetAttribute(specular, "texcoord"), KString("CHANNEL0"));
    EXPECT_NE(mText.find("<wrapU sid=\"wrapU0\">FALSE</wrapU>"), std::string::npos);
    // The writer reports, in its message, the texture it could not place in the Lambert's
    // specular.
    EXPECT_TRUE(WriteMessageHas("has no channel specular"));
    KFbxScene* read = ReadBack(path);
    std::vector<std::string> files;
    // Both file names must be found on textures after the read back; the read scene is kept only
    // for that read, and the cast marks it as used.
    for (KFbxTexture* texture : Objects<KFbxTexture>()) {
        files.emplace_back(texture->GetFileName());
    }
    EXPECT_NE(std::find(files.begin(), files.end(), "maps/wood grain.tga"), files.end());
    EXPECT_NE(std::find(files.begin(), files.end(), "/abs/shine.png"), files.end());
    static_cast<void>(read);
}

TEST_F(ColladaWriterGeometryTest, TextureStandingForAMaterialBindsItsPolygonsOnce) {
    // One triangle and no materials, so a default-material texture has nothing to go into but a
    // material the writer makes.
    KFbxMesh* mesh = AddMeshNode(mManager, mScene->GetRootNode(), "Tile",
                                 {Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0)}, {{0, 1, 2}});
    KFbxTexture* sand = AddTexture(mesh, "sand", "C:\\maps\\sand.tga", KFbxLayerElement::eDIFFUSE_TEXTURES);
    // The texture is marked to serve as the mesh's material.
    sand->SetMaterialUse(KFbxTexture::eDEFAULT_MATERIAL);
    const int materialsBefore = mManager->GetObjectCount(KFbxSurfaceMaterial::ClassId);
    WriteValid();
    // The one triangle is written once, under the material made for the texture.
    EXPECT_EQ(CountOf(mText, "<polygons "), 1);
    EXPECT_NE(FindById("sand-diffuse-Material"), nullptr);
    EXPECT_EQ(ChildText(FindById("sand-image"), "init_from"), "file:///C:/maps/sand.tga");
    EXPECT_NE(mText.find("symbol=\"sand-diffuse-Material\""), std::string::npos);
    // The stand-in material lived only for the write.
    EXPECT_EQ(mManager->GetObjectCount(KFbxSurfaceMaterial::ClassId), materialsBefore);
}

// A file that lies in the document's folder or below it is named from the
// document, so that it is found wherever the folder goes; the rest keep
// the names they have, without "." steps, and without ".." steps but where
// the folder before one is a link, from which the system climbs elsewhere.
// A share's file stays its host's.
TEST_F(ColladaWriterGeometryTest, ImagesBesideTheDocumentAreNamedFromIt) {
    // Setup: models/tex holds the document's textures, link points at models, proj/models points
    // at data/models through a relative target, and tex at the root points at models/tex.
    const std::string root = mFolder.Path().string();
    std::filesystem::create_directories(mFolder.Path() / "models/tex");
    std::filesystem::create_directory_symlink(mFolder.Path() / "models", mFolder.Path() / "link");
    // proj/models leads to data/models, so proj/models/../textures is
    // data/textures; tex leads to models/tex, so tex/../tex is models/tex.
    std::filesystem::create_directories(mFolder.Path() / "data/models");
    std::filesystem::create_directories(mFolder.Path() / "data/textures");
    std::filesystem::create_directories(mFolder.Path() / "proj");
    std::filesystem::create_directory_symlink("../data/models", mFolder.Path() / "proj/models");
    std::filesystem::create_directory_symlink("models/tex", mFolder.Path() / "tex");
    // Relative file names in the rows are taken from the root folder, which holds the tex link.
    std::filesystem::current_path(mFolder.Path());
    // The document lies in models, so names under models are written relative to it.
    const std::string document = root + "/models/car.dae";
    // Turns a path's slashes into backslashes, for the share written in the Windows form.
    const auto backslashed = [](std::string path) {
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    };
    // Repeats a step the given number of times, to build names of thousands of steps.
    const auto repeated = [](const char* step, int times) {
        std::string steps;
        for (int i = 0; i < times; ++i) steps += step;
        return steps;
    };
    const struct {
        std::string file, document, uri;
    } rows[] = {
        {root + "/models/tex/wood.tga", document, "./tex/wood.tga"},
        {root + "/models/wood.tga", document, "./wood.tga"},
        {root + "/models/tex/my wood.tga", document, "./tex/my%20wood.tga"},
        {root + "/other/../models/./tex/wood.tga", document, "./tex/wood.tga"},
        {root + "/models/../other/./wood.tga", document, "file://" + root + "/other/wood.tga"},
        // Written through a link to its folder, or naming its file through one.
        {root + "/models/tex/wood.tga", root + "/link/car.dae", "./tex/wood.tga"},
        {root + "/link/tex/wood.tga", document, "./tex/wood.tga"},
        {"tex/./wood.tga", document, "./tex/wood.tga"},
        {"./a/b/../wood.tga", document, "./a/wood.tga"},
        {"../maps/x/../wood.tga", document, "./../maps/wood.tga"},
        {"C|/maps/a b.tga", document, "file:///C:/maps/a%20b.tga"},
        {root + "/proj/./x/../models/../textures/wood.png", document,
         "file://" + root + "/proj/models/../textures/wood.png"},
        {root + "/proj/models/../textures/wood.png", root + "/data/car.dae", "./textures/wood.png"},
        {"./tex/../tex/x/../wood.png", document, "./tex/../tex/wood.png"},
        {"\\\\server\\share\\a b\\..\\y.tga", document, "file://server/share/a%20b/../y.tga"},
        {"//server/share/y.tga", document, "file://server/share/y.tga"},
        // Two '\\' name a share whatever this machine has at the name.
        {"\\\\" + backslashed(root.substr(1)) + "\\models\\tex\\wood.tga", document,
         "file:/" + root + "/models/tex/wood.tga"},
        // This machine's files, as the system reads two leading separators.
        {"/" + root + "/models/tex/wood.tga", document, "./tex/wood.tga"},
        {"/" + root + "/other/wood.tga", document, "file://" + root + "/other/wood.tga"},
        // Long names: steps through folders that are there, and more steps
        // than the system follows in one name.
        {root + "/models/" + repeated("tex/../", 2000) + "wood.tga", document, "./wood.tga"},
        {root + "/" + repeated("a/", 3000) + repeated("../", 3000) + "models/tex/wood.tga", document, "./tex/wood.tga"},
        {repeated("tex/", 3) + repeated("../", 4) + "tex/wood.png", document, "./tex/../../tex/wood.png"},
    };
    for (const auto& row : rows) {
        // MakeImageUri is a static call taking the file name and the document's folder; the
        // message names the row that failed.
        EXPECT_STREQ(KFbxWriterCollada::MakeImageUri(row.file.c_str(), KFbxDocumentFolder(row.document.c_str())).Buffer(),
                     row.uri.c_str())
            << row.file << " in " << row.document;
    }
    // A document that names its texture through the link: this reader and
    // an independent one read the texture's bytes.
    mFolder.Write("data/textures/wood.png", "wood grain");
    AddTexture(BuildBox(), "wood", (root + "/proj/models/../textures/wood.png").c_str(),
               KFbxLayerElement::eDIFFUSE_TEXTURES);
    const std::string path = WriteValid();
    KFbxScene* read = ReadBack(path);
    ASSERT_GE(read->GetTextureCount(), 1);
    // ReadText opens the name the reader gives the texture; it must reach the same bytes.
    EXPECT_EQ(ReadText(read->GetTexture(0)->GetFileName()), "wood grain");
    if (PycolladaInstalled()) {
        EXPECT_EQ(RunPycollada("import collada, sys\n"
                               "sys.stdout.write(collada.Collada(sys.argv[1]).images[0].data.decode())\n",
                               path),
                  "wood grain");
    }
}

// A model converted to COLLADA beside itself and to FBX into a folder
// beside its own: an OBJ read from another working folder (the root, whose
// name ends in its separator, makes no name of a share's), and a COLLADA
// document and binary FBX files that carry their texture, read by their
// names from their own folder, the texture's own file gone. Once the whole
// tree has moved, read from yet another working folder, every file finds
// the texture (its videos too), with this SDK and with the independent
// COLLADA readers.
TEST_F(ColladaWriterGeometryTest, AConvertedModelsFilesFindItsTextureAfterTheTreeMoves) {
    // The OBJ and COLLADA formats must be registered before the importer and exporter can pick
    // them from file names.
    KFbxRegisterObjFormats();
    KFbxRegisterColladaFormats();
    // Options with EMBEDDED set, passed only when converting to an FBX format, so that file
    // carries the texture in it.
    KFbxStreamOptionsFbxWriter* embed = KFbxStreamOptionsFbxWriter::Create(mManager, "");
    embed->SetOption("EMBEDDED", true);
    // The model read, written from the OBJ in a format (the name's for -1)
    // where it is not the OBJ; the working folder for an OBJ.
    const struct {
        const char *mRoot, *mModel;
        int mFormat;
        const char* mWorking;
    } sources[] = {{"w", "car.obj", -1, "work"},
                   {"r", "car.obj", -1, "/"},
                   {"c", "src.dae", -1, nullptr},
                   {"f", "src.fbx", KFbxFileFormatRegistry::eFBX_BINARY_WRITER, nullptr},
                   {"f5", "src.fbx", KFbxFileFormatRegistry::eFBX5_BINARY_WRITER, nullptr}};
    for (const auto& source : sources) {
        SCOPED_TRACE(std::string(source.mModel) + " from " + (source.mWorking ? source.mWorking : "its folder"));
        const std::filesystem::path root = mFolder.Path() / source.mRoot;
        for (const char* folder : {"tree/models/tex", "tree/out", "work", "elsewhere", "later"}) {
            std::filesystem::create_directories(root / folder);
        }
        // Each source gets a fresh tree: an OBJ whose MTL gives its material a diffuse map at
        // tex/wood.tga.
        std::ofstream(root / "tree/models/tex/wood.tga") << "wood grain";
        std::ofstream(root / "tree/models/car.mtl") << "newmtl wood\nmap_Kd tex/wood.tga\n";
        std::ofstream(root / "tree/models/car.obj")
            << "mtllib car.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nusemtl wood\nf 1/1 2/1 3/1\n";
        KFbxScene* scene = KFbxScene::Create(mManager, "");
        KFbxImporter* importer = KFbxImporter::Create(mManager, "");
        // Converted sources: the OBJ is read by its full path and written as src.dae or src.fbx
        // beside it.
        if (source.mWorking == nullptr) {
            ASSERT_TRUE(importer->Initialize((root / "tree/models/car.obj").c_str()) && importer->Import(scene));
            KFbxExporter* exporter = KFbxExporter::Create(mManager, "");
            exporter->SetFileFormat(source.mFormat);
            ASSERT_TRUE(exporter->Initialize((root / "tree/models" / source.mModel).c_str()) &&
                        exporter->Export(scene, source.mFormat == -1 ? nullptr : embed));
            exporter->Destroy();
            // After an FBX conversion the texture file is deleted, so later reads can get its
            // bytes only from what the FBX carries.
            if (source.mFormat != -1) std::filesystem::remove(root / "tree/models/tex/wood.tga");
            // A fresh scene receives the converted model; the importer is reused for that read.
            scene = KFbxScene::Create(mManager, "");
        }
        // The working folder is the model's folder for converted sources, the filesystem root for
        // "/", and root/work otherwise.
        const std::filesystem::path working =
            source.mWorking == nullptr ? root / "tree/models" : source.mWorking[0] == '/' ? "/" : root / source.mWorking;
        std::filesystem::current_path(working);
        // The tree is named relative to the working folder: ".." from tree/models and ../tree from
        // work.
        const std::string tree = (root / "tree").lexically_relative(working).string();
        ASSERT_TRUE(importer->Initialize((tree + "/models/" + source.mModel).c_str()) && importer->Import(scene));
        importer->Destroy();
        // One COLLADA document beside the model and four FBX files, binary and ASCII in two
        // versions, in a sibling folder.
        const std::pair<std::string, int> written[] = {
            {"models/car.dae", -1},
            {"out/car6.fbx", KFbxFileFormatRegistry::eFBX_BINARY_WRITER},
            {"out/car6a.fbx", KFbxFileFormatRegistry::eFBX_ASCII_WRITER},
            {"out/car5.fbx", KFbxFileFormatRegistry::eFBX5_BINARY_WRITER},
            {"out/car5a.fbx", KFbxFileFormatRegistry::eFBX5_ASCII_WRITER}};
        for (const auto& [file, format] : written) {
            KFbxExporter* exporter = KFbxExporter::Create(mManager, "");
            exporter->SetFileFormat(format);
            EXPECT_TRUE(exporter->Initialize((tree + "/" + file).c_str()) && exporter->Export(scene)) << file;
            exporter->Destroy();
        }
        // The whole tree moves and the working folder changes, so names kept absolute or relative
        // to the old working folder no longer lead to the texture.
        std::filesystem::rename(root / "tree", root / "elsewhere/tree");
        std::filesystem::current_path(root / "later");
        const std::filesystem::path moved = root / "elsewhere/tree";
        for (const auto& [file, format] : written) {
            KFbxScene* read = KFbxScene::Create(mManager, "");
            importer = KFbxImporter::Create(mManager, "");
            EXPECT_TRUE(importer->Initialize(("../elsewhere/tree/" + file).c_str()) && importer->Import(read))
                << file;
            importer->Destroy();
            // Exactly one texture, whose file name must still open and give the bytes.
            ASSERT_EQ(read->GetTextureCount(), 1) << file;
            EXPECT_EQ(ReadText(read->GetTexture(0)->GetFileName()), "wood grain") << file;
            // An FBX file names the texture's file in its video too.
            EXPECT_EQ(read->GetSrcObjectCount(KFbxVideo::ClassId), format == -1 ? 0 : 1) << file;
            for (int i = 0; i < read->GetSrcObjectCount(KFbxVideo::ClassId); ++i) {
                const auto* video = static_cast<KFbxVideo*>(read->GetSrcObject(KFbxVideo::ClassId, i));
                EXPECT_EQ(ReadText(video->GetFileName()), "wood grain") << file;
            }
        }
        const std::string document = (moved / "models/car.dae").string();
        // External readers check only the documents made from an OBJ read in another working
        // folder; converted sources stop here.
        if (source.mWorking == nullptr) continue;
        if (PycolladaInstalled()) {
            EXPECT_EQ(RunPycollada("import collada, sys\n"
                                   "sys.stdout.write(collada.Collada(sys.argv[1]).images[0].data.decode())\n",
                                   document),
                      "wood grain");
        }
        if (CommandExists("assimp")) {
            const AssimpMaterialMap theirs = AssimpMaterials(document, (root / "dump.assxml").string());
            ASSERT_EQ(theirs.count("wood"), 1u);
            // assimp reports the diffuse file under "$tex.file@diffuse".
            const std::string file = theirs.at("wood").at("$tex.file@diffuse");
            // A relative path is the document's, an absolute one stays as it is.
            EXPECT_EQ(ReadText((moved / "models" / file).string()), "wood grain") << file;
        }
    }
}

// Readers find a texture only through a material that the polygons bind:
// one meant as the material of a mesh that has materials goes into those,
// and every texture of a mesh without materials into the one that stands in.
TEST_F(ColladaWriterGeometryTest, EveryTextureIsReachedFromABoundMaterial) {
    // The box has materials A and B, so its default-material wood goes into both; Bare has none,
    // so its two textures go into one material the writer makes.
    KFbxMesh* mixed = BuildBox();
    AddTexture(mixed, "wood", "wood.png", KFbxLayerElement::eDIFFUSE_TEXTURES)
        ->SetMaterialUse(KFbxTexture::eDEFAULT_MATERIAL);
    KFbxMesh* bare = AddMeshNode(mManager, mScene->GetRootNode(), "Bare",
                                 {Point(0, 0, 2), Point(1, 0, 2), Point(1, 1, 2)}, {{0, 1, 2}});
    AddTexture(bare, "sand", "sand.png", KFbxLayerElement::eDIFFUSE_TEXTURES);
    AddTexture(bare, "shine", "shine.png", KFbxLayerElement::eSPECULAR_TEXTURES);
    const std::string path = WriteValid();
    // Lines in the sorted order the pycollada output is compared in: material id, channel, file.
    const std::vector<std::string> want = {
        "A diffuse wood.png", "B diffuse wood.png", "sand-diffuse-Material diffuse sand.png",
        "sand-diffuse-Material specular shine.png"};
    // Every image written is one of those.
    for (const std::string image : {"wood.png", "sand.png", "shine.png"}) {
        // An image ends its init_from with the file name, so wood.png, used by two materials, is
        // written once.
        EXPECT_EQ(CountOf(mText, image + "</init_from>"), 1) << image;
    }
    if (PycolladaInstalled()) {
        // For every material bound by a primitive, the script prints each channel that holds a
        // texture map, with the image's file name only.
        std::istringstream lines(RunPycollada(
            "import collada, sys, os\n"
            "for g in collada.Collada(sys.argv[1]).scene.objects('geometry'):\n"
            "    for p in g.primitives():\n"
            "        for ch in ('emission', 'ambient', 'diffuse', 'specular', 'reflective', 'transparent'):\n"
            "            v = getattr(p.material.effect, ch, None) if p.material is not None else None\n"
            "            if isinstance(v, collada.material.Map):\n"
            "                print(p.material.id, ch, os.path.basename(v.sampler.surface.image.path))\n",
            path));
        std::vector<std::string> reached;
        for (std::string line; std::getline(lines, line);) {
            reached.push_back(line);
        }
        // A material bound by several primitives prints its lines more than once, so the lines are
        // sorted and repeats dropped before comparing.
        std::sort(reached.begin(), reached.end());
        reached.erase(std::unique(reached.begin(), reached.end()), reached.end());
        EXPECT_EQ(reached, want);
    }
    if (CommandExists("assimp")) {
        const AssimpMaterialMap theirs = AssimpMaterials(path, mFolder / "dump.assxml");
        for (const std::string& line : want) {
            // Each wanted line splits into the material, the channel for the "$tex.file@" key, and
            // the file name, which only has to appear inside assimp's path.
            std::istringstream fields(line);
            std::string material, channel, file;
            fields >> material >> channel >> file;
            const auto found = theirs.find(material);
            ASSERT_NE(found, theirs.end()) << material;
            const auto texture = found->second.find("$tex.file@" + channel);
            ASSERT_NE(texture, found->second.end()) << line;
            EXPECT_NE(texture->second.find(file), std::string::npos) << line;
        }
    }
    // Our reader shows each texture on its mesh again.
    KFbxScene* read = ReadBack(path);
    // Each mesh must show the texture file again in the channel it was written from, on layer 0 of
    // the read back.
    for (const auto& [mesh, channel, name] : {std::tuple{"Box", KFbxLayerElement::eDIFFUSE_TEXTURES, "wood.png"},
                                              std::tuple{"Bare", KFbxLayerElement::eDIFFUSE_TEXTURES, "sand.png"},
                                              std::tuple{"Bare", KFbxLayerElement::eSPECULAR_TEXTURES, "shine.png"}}) {
        KFbxMesh* readMesh = MeshOf(read, mesh);
        ASSERT_NE(readMesh, nullptr) << mesh;
        const KFbxLayerElementTexture* textures = readMesh->GetLayer(0)->GetTexturesOfChannel(channel);
        ASSERT_NE(textures, nullptr) << mesh << " " << name;
        bool found = false;
        // Texture order in the direct array is not assumed, so every entry's file name is
        // compared.
        for (int index = 0; index < textures->GetDirectArray().GetCount(); ++index) {
            found = found || std::string(textures->GetDirectArray().GetAt(index)->GetFileName()) == name;
        }
        EXPECT_TRUE(found) << mesh << " " << name;
    }
}

TEST_F(ColladaWriterGeometryTest, SharedMeshGivesOneGeometryPerNode) {
    KFbxMesh* mesh = AddMeshNode(mManager, mScene->GetRootNode(), "Left",
                                 {Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0)}, {{0, 1, 2}});
    // Right takes the same mesh attribute as Left, so one mesh hangs under two nodes.
    KFbxNode* right = KFbxNode::Create(mManager, "Right");
    right->SetNodeAttribute(mesh);
    mScene->GetRootNode()->AddChild(right);
    WriteValid();
    // Each node gets its own geometry id, and the second one's sources are named from its own id.
    EXPECT_NE(FindById("Left-lib"), nullptr);
    EXPECT_NE(FindById("Right-lib"), nullptr);
    EXPECT_NE(FindById("Right-lib-Position"), nullptr);
}

TEST_F(ColladaWriterGeometryTest, NormalsByControlPointRepeatThePointIndex) {
    // Points 0 to 3 are unused, so the triangle's indices 4, 5 and 6 show whether the written
    // indices keep the control point numbers.
    KFbxMesh* mesh = AddMeshNode(mManager, mScene->GetRootNode(), "Tri",
                                 {Point(0, 0, 0), Point(0, 0, 0), Point(0, 0, 0), Point(0, 0, 0), Point(1, 0, 0),
                                  Point(1, 1, 0), Point(0, 1, 0)},
                                 {{4, 5, 6}});
    KFbxLayerElementNormal* normals = mManager->CreateLayerElementNormal("");
    normals->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
    // One normal per control point, seven in all, including the unused ones.
    for (int point = 0; point < 7; ++point) {
        normals->GetDirectArray().Add(Point(0, 0, 1));
    }
    LayerOf(mesh, 0)->SetNormals(normals);
    WriteValid();
    // Each corner writes its position index then its normal index; by control point they are
    // equal, giving 4 4 5 5 6 6.
    EXPECT_NE(mText.find("<p>4 4 5 5 6 6</p>"), std::string::npos);
}

// A normal per polygon and one colour for all are what every corner of the
// polygon, or of the mesh, has: they are written corner by corner.
TEST_F(ColladaWriterGeometryTest, NormalsByPolygonAndAllSameColoursAreWrittenPerCorner) {
    KFbxMesh* mesh = AddMeshNode(mManager, mScene->GetRootNode(), "Folded",
                                 {Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(0, 0, 1)}, {{0, 1, 2}, {0, 3, 1}});
    // Two normals, one per polygon: up for the first and -Y for the second.
    KFbxLayerElementNormal* normals = mManager->CreateLayerElementNormal("");
    normals->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
    normals->GetDirectArray().Add(Point(0, 0, 1));
    normals->GetDirectArray().Add(Point(0, -1, 0));
    LayerOf(mesh, 0)->SetNormals(normals);
    // One colour for the whole mesh, picked through the index array as entry 1, (0.25, 0.5, 0.75).
    KFbxLayerElementVertexColor* colors = mManager->CreateLayerElementColor("");
    colors->SetMappingMode(KFbxLayerElement::eALL_SAME);
    colors->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    colors->GetDirectArray().Add(KFbxColor(0, 0, 0, 1));
    colors->GetDirectArray().Add(KFbxColor(0.25, 0.5, 0.75, 1));
    colors->GetIndexArray().Add(1);
    LayerOf(mesh, 0)->SetVertexColors(colors);
    const std::string path = WriteValid();
    // No layer element may be reported as dropped.
    EXPECT_FALSE(WriteMessageHas("are not written")) << mWriteMessage.Buffer();
    // Each corner writes position, normal and colour indices: the first polygon's corners are 0, 1
    // and 2, each with normal 0 and colour 1.
    EXPECT_NE(mText.find("<p>0 0 1 1 0 1 2 0 1</p>"), std::string::npos) << mText;
    // The second polygon's corners are 0, 3 and 1, each with normal 1 and colour 1.
    EXPECT_NE(mText.find("<p>0 1 1 3 1 1 1 1 1</p>"), std::string::npos) << mText;

    KFbxMesh* read = MeshOf(ReadBack(path), "Folded");
    ASSERT_NE(read, nullptr);
    const KFbxLayerElementNormal* readNormals = read->GetLayer(0)->GetNormals();
    const KFbxLayerElementVertexColor* readColors = read->GetLayer(0)->GetVertexColors();
    ASSERT_TRUE(readNormals != nullptr && readColors != nullptr);
    // Value of the element at a corner, whatever the reader's mapping.
    const auto at = [read](const auto& element, int polygon, int corner) {
        // By control point the entry is the corner's control point; otherwise it is the corner's
        // position in the flat polygon vertex list.
        const int entry = element.GetMappingMode() == KFbxLayerElement::eBY_CONTROL_POINT
                              ? read->GetPolygonVertex(polygon, corner)
                              : read->GetPolygonVertexIndex(polygon) + corner;
        // Direct elements use the entry as the value's position; others look it up in the index
        // array first.
        const int index = element.GetReferenceMode() == KFbxLayerElement::eDIRECT ? entry
                                                                                    : element.GetIndexArray().GetAt(entry);
        return element.GetDirectArray().GetAt(index);
    };
    for (int polygon = 0; polygon < 2; ++polygon) {
        for (int corner = 0; corner < 3; ++corner) {
            const KFbxVector4 normal = at(*readNormals, polygon, corner);
            // The normals are compared exactly: polygon 0 must give (0, 0, 1) and polygon 1 (0,
            // -1, 0) at all three corners.
            EXPECT_EQ(normal[2], polygon == 0 ? 1.0 : 0.0) << polygon << " " << corner;
            EXPECT_EQ(normal[1], polygon == 0 ? 0.0 : -1.0) << polygon << " " << corner;
            const KFbxColor color = at(*readColors, polygon, corner);
            // Only green and blue are checked; both differ from the unused colour at entry 0.
            EXPECT_EQ(color.mGreen, 0.5) << polygon << " " << corner;
            EXPECT_EQ(color.mBlue, 0.75) << polygon << " " << corner;
        }
    }
}

TEST_F(ColladaWriterGeometryTest, NodeTransformsAndPivotNode) {
    // A node with no transform writes no transform elements.
    KFbxNode* plain = KFbxNode::Create(mManager, "Plain");
    mScene->GetRootNode()->AddChild(plain);
    KFbxNode* moved = KFbxNode::Create(mManager, "Moved");
    moved->SetLclTranslation(Point(1, 2, 3));
    moved->SetLclRotation(Point(10, 20, 30));
    // A rotation pivot brings a translate to it and one back, around the three rotations;
    // geometric rotation and scaling go on a child node.
    moved->SetRotationPivot(KFbxNode::eSOURCE_SET, Point(5, 0, 0));
    moved->SetGeometricRotation(KFbxNode::eSOURCE_SET, Point(0, 0, 90));
    moved->SetGeometricScaling(KFbxNode::eSOURCE_SET, Point(1, 1, 1.0000005));
    mScene->GetRootNode()->AddChild(moved);
    WriteValid();
    EXPECT_TRUE(ChildNames(FindById("Plain")).empty());
    xmlNode* node = FindById("Moved");
    // The order is translation, pivot, three rotations, inverse pivot, then the child node named
    // with "-Pivot".
    EXPECT_EQ(ChildNames(node), (std::vector<std::string>{"translate", "translate", "rotate", "rotate", "rotate",
                                                          "translate", "node"}));
    // The inverse pivot negates (5, 0, 0), and the zeros print as -0.000000.
    EXPECT_NE(mText.find("<translate sid=\"rotatePivotInverse\">-5.000000 -0.000000 -0.000000</translate>"),
              std::string::npos);
    EXPECT_NE(mText.find("<rotate sid=\"rotateZ\">0 0 1 30.000000</rotate>"), std::string::npos);
    xmlNode* pivot = FindById("Moved-Pivot");
    ASSERT_NE(pivot, nullptr);
    EXPECT_EQ(ChildText(pivot, "rotate"), "0.000000 0.000000 1.000000 90.000000");
    // A geometric scaling of 1.0000005 writes no scale element, only the rotation of 90 about Z.
    EXPECT_EQ(FindChild(pivot, "scale"), nullptr);
}

TEST_F(ColladaWriterGeometryTest, SingleMatrixIsColumnOrderedAndReadsBack) {
    KFbxNode* parent = KFbxNode::Create(mManager, "Parent");
    parent->SetLclScaling(Point(2, 2, 2));
    parent->SetLclRotation(Point(0, 0, 45));
    mScene->GetRootNode()->AddChild(parent);
    KFbxNode* child = KFbxNode::Create(mManager, "Child");
    child->SetLclTranslation(Point(1, 2, 3));
    child->SetLclRotation(Point(30, 0, 0));
    parent->AddChild(child);
    KFbxNode* still = KFbxNode::Create(mManager, "Still");
    mScene->GetRootNode()->AddChild(still);
    // The second flag makes each node write a single matrix element instead of separate
    // transforms.
    const std::string path = WriteValid(false, true);
    EXPECT_TRUE(ChildNames(FindById("Still")).empty());
    const std::string matrix = ChildText(FindById("Child"), "matrix");
    // The last row is four numbers of 8 characters, three spaces and a newline: 36 characters, 0 0
    // 0 1.
    EXPECT_EQ(matrix.substr(matrix.size() - 36), "0.000000 0.000000 0.000000 1.000000\n");
    KFbxScene* read = ReadBack(path);
    KFbxNode* readChild = read->GetRootNode()->FindChild("Child");
    ASSERT_NE(readChild, nullptr);
    // Global transforms are compared, so the parent's scale and rotation must also come back; only
    // the first three columns of each row are checked.
    const KgeMatrix want = child->EvaluateDefaultGlobalTransform();
    const KgeMatrix got = readChild->EvaluateDefaultGlobalTransform();
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            EXPECT_NEAR(got[row][column], want[row][column], 1e-5) << row << "," << column;
        }
    }
}

TEST_F(ColladaWriterGeometryTest, CameraOrientationIsWrittenNotStoredInTheScene) {
    KFbxNode* node = KFbxNode::Create(mManager, "Cam");
    node->SetNodeAttribute(KFbxCamera::Create(mManager, "Cam"));
    mScene->GetRootNode()->AddChild(node);
    // The writer is used directly, and its transform export is called twice on the same node.
    KFbxWriterCollada writer(*mManager);
    for (int write = 0; write < 2; ++write) {
        // Each pass gets a fresh element, freed by xmlFreeNode when the pointer goes out of scope.
        std::unique_ptr<xmlNode, void (*)(xmlNode*)> element(xmlNewNode(nullptr, BAD_CAST "node"), xmlFreeNode);
        ASSERT_TRUE(writer.ExportTransform(element.get(), *node));
        EXPECT_EQ(ChildNames(element.get()), std::vector<std::string>{"rotate"});
        // Both passes write the same single rotation, so the first call leaves nothing that alters
        // the second.
        EXPECT_EQ(ChildText(element.get(), "rotate"), "0 1 0 -90.000000");
    }
    // After both writes the node's post rotation about Y is still 0.
    EXPECT_EQ(node->GetPostRotation(KFbxNode::eSOURCE_SET)[1], 0.0);
}

TEST_F(ColladaWriterGeometryTest, GenericMaterialsShadeByTheirModelAndFindPropertiesByName) {
    KFbxMesh* mesh = AddMeshNode(mManager, mScene->GetRootNode(), "Tri",
                                 {Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(0, 1, 0)},
                                 {{0, 1, 2}, {0, 2, 3}, {0, 1, 3}});
    KFbxLayerElementMaterial* materials = mManager->CreateLayerElementMaterial("");
    materials->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
    materials->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    // Material names are "M" plus the shading model string, so the effect ids are the name plus
    // "-fx".
    for (const char* model : {"Blinn", "constant", "blinn"}) {
        KFbxSurfaceMaterial* material = KFbxSurfaceMaterial::Create(mManager, (std::string("M") + model).c_str());
        KString text(model);
        material->GetShadingModel().Set(&text, eFbxValueString);
        materials->GetIndexArray().Add(materials->GetDirectArray().Add(material));
    }
    // Properties are found by name, whatever their case: a lowercase emissivecolor of colour type
    // gives the constant's emission.
    KFbxSurfaceMaterial* constant = materials->GetDirectArray().GetAt(1);
    KFbxTypedProperty<fbxDouble3>(KFbxProperty::Create(constant, "emissivecolor", gKFbxDataTypeColor, ""))
        .Set(fbxDouble3(0.5, 0.25, 1.0));
    KFbxTypedProperty<double>(KFbxProperty::Create(constant, "TransparencyFactor", gKFbxDataTypeNumber, ""))
        .Set(0.75);
    // A colour of another data type is not the channel's colour.
    KFbxSurfaceMaterial* blinn = materials->GetDirectArray().GetAt(2);
    // DiffuseColor here is a number, not a colour, so the blinn's diffuse is written as black.
    KFbxTypedProperty<double>(KFbxProperty::Create(blinn, "DiffuseColor", gKFbxDataTypeNumber, "")).Set(0.5);
    LayerOf(mesh, 0)->SetMaterials(materials);
    WriteValid();
    auto shading = [&](const char* effect) {
        return FindChild(FindChild(FindById(effect), "profile_COMMON"), "technique")->children;
    };
    // "Blinn" with a capital letter is shaded as phong, while lowercase "blinn" stays blinn.
    EXPECT_EQ(ColladaXml::GetName(ColladaXml::FirstElementFrom(shading("MBlinn-fx"))), std::string("phong"));
    xmlNode* constantElement = ColladaXml::FirstElementFrom(shading("Mconstant-fx"));
    EXPECT_EQ(ColladaXml::GetName(constantElement), std::string("constant"));
    // A constant writes only emission and transparency, with no diffuse or specular.
    EXPECT_EQ(ChildNames(constantElement), (std::vector<std::string>{"emission", "transparent", "transparency"}));
    EXPECT_EQ(ChildText(FindChild(constantElement, "emission"), "color"), "0.500000 0.250000 1.000000 1.000000");
    xmlNode* blinnElement = ColladaXml::FirstElementFrom(shading("Mblinn-fx"));
    EXPECT_EQ(ColladaXml::GetName(blinnElement), std::string("blinn"));
    EXPECT_EQ(ChildText(FindChild(blinnElement, "diffuse"), "color"), "0.000000 0.000000 0.000000 1.000000");
}

TEST_F(ColladaWriterGeometryTest, PatchIsWrittenAsTrianglesOfACopy) {
    KFbxPatch* patch = KFbxPatch::Create(mManager, "Sail");
    // A 4 x 4 bicubic Bezier patch; the call's result must be checked before the points are set.
    ASSERT_TRUE(patch->InitControlPoints(4, KFbxPatch::eBEZIER, 4, KFbxPatch::eBEZIER));
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            // Points lie on a grid with heights (i * j) % 3: i = 2, j = 2 gives 1, and i = 3, j =
            // 3 gives 0.
            patch->GetControlPoints()[j * 4 + i] = Point(i, j, (i * j) % 3);
        }
    }
    // Two steps each way set how finely the patch is sampled into triangles.
    patch->SetStep(2, 2);
    KFbxSurfaceMaterial* material = KFbxSurfacePhong::Create(mManager, "Canvas");
    // AddMaterial returns -1 on failure; otherwise the material is on the patch to be bound.
    ASSERT_NE(patch->AddMaterial(material), -1);
    KFbxNode* node = KFbxNode::Create(mManager, "Sail");
    node->SetNodeAttribute(patch);
    mScene->GetRootNode()->AddChild(node);
    // The manager's object count before the write, to compare with after it.
    const int objectsBefore = mManager->GetObjectCount();
    const std::string path = WriteValid();
    EXPECT_TRUE(WriteMessageHas("Nurbs and Patches not supported by COLLADA. Node Sail will be triangulated."));
    // The node keeps its patch: the triangles come from a copy, which is gone again once the write
    // ends.
    EXPECT_EQ(node->GetNodeAttribute(), patch);
    EXPECT_EQ(mManager->GetObjectCount(), objectsBefore);
    // The copy keeps the patch's material, bound by its name.
    EXPECT_NE(mText.find("<instance_material symbol=\"Canvas\" target=\"#Canvas\"/>"), std::string::npos);
    KFbxScene* read = ReadBack(path);
    KFbxMesh* mesh = MeshOf(read, "Sail");
    ASSERT_NE(mesh, nullptr);
    // One bicubic span sampled twice each way: a 3 x 3 grid, two triangles per cell.
    EXPECT_EQ(mesh->GetPolygonCount(), 2 * 2 * 2);
}

}  // namespace
}  // namespace fbxsdk_2006_11_1::colladatest
