// Effects, materials, images and textures, and their binding to the
// polygons of a mesh.
#include <fbxfilesdk/core/KFbxDataType.h>
#include <fbxfilesdk/geometry/KFbxLayer.h>
#include <fbxfilesdk/geometry/KFbxMesh.h>
#include <fbxfilesdk/geometry/KFbxSurfaceLambert.h>
#include <fbxfilesdk/geometry/KFbxSurfacePhong.h>
#include <fbxfilesdk/geometry/KFbxTexture.h>

#include "ColladaTestSupport.h"
#include "ColladaWriterSupport.h"

#include <filesystem>
#include <string>
#include <tuple>

#include <pwd.h>

using namespace fbxsdk_2006_11_1;
using namespace fbxsdk_2006_11_1::colladatest;

namespace {

// Two images: one an absolute file URI whose drive letter is written with '|' (read back as
// "D:/maps/wood.tga"), the other a path relative to the document (read back as "sand.tga" with its
// "./" dropped).
const std::string kImages =
    "<library_images><image id=\"wood\"><init_from>file:///D|/maps/wood.tga</init_from></image>"
    "<image id=\"sand\"><init_from>./sand.tga</init_from></image></library_images>\n";

// A common profile with a texture that samples the image, in the 1.4.1
// form, where the channels hold "<TEXTURE/>".
std::string SampledEffect(const std::string& id, const std::string& model, const std::string& image,
                          std::string channels, const std::string& textureExtra = "") {
    // The texture names the sampler, the sampler names the surface, and the surface names the
    // image, so a reader reaches the image only by following all three links. textureExtra goes
    // inside the texture element, as the phong's MAYA extra does.
    const std::string texture =
        "<texture texture=\"" + image + "-sampler\" texcoord=\"uv\">" + textureExtra + "</texture>";
    // Every channels string must hold "<TEXTURE/>". Otherwise find gives npos and replace throws
    // std::out_of_range. Only the first placeholder is replaced, and 10 is its length.
    channels.replace(channels.find("<TEXTURE/>"), 10, texture);
    // For example, SampledEffect("fx-lambert", "lambert", "sand", ...) gives the params
    // "sand-surface" (init_from sand) and "sand-sampler" (source sand-surface), then a "lambert"
    // element inside the common technique.
    return "<effect id=\"" + id + "\"><profile_COMMON><newparam sid=\"" + image +
           "-surface\"><surface type=\"2D\"><init_from>" + image + "</init_from></surface></newparam><newparam sid=\"" +
           image + "-sampler\"><sampler2D><source>" + image + "-surface</source></sampler2D></newparam>" +
           "<technique sid=\"common\"><" + model + ">" + channels + "</" + model +
           "></technique></profile_COMMON></effect>\n";
}

// One effect for each of the four common shading models. The phong and the blinn sample wood; the
// lambert and the constant sample sand. Only the phong's texture carries the MAYA extra, so of the
// two wood textures only the first takes its wrap and blend settings. The lambert's ambient red of
// 2 lies outside 0..1, and the constant's texture sits in emission, not diffuse.
std::string Effects() {
    return "<library_effects>" +
           SampledEffect("fx-phong", "phong", "wood",
                         "<emission><color>0 0 0 1</color></emission><ambient><color>0.25 0.25 0.25 1</color></ambient>"
                         "<diffuse><TEXTURE/></diffuse><specular><color>0.5 0.5 0.5 1</color></specular>"
                         "<shininess><float>20</float></shininess><reflective><color>1 1 1 1</color></reflective>"
                         "<reflectivity><float>0.5</float></reflectivity><transparent><color>1 1 1 1</color></transparent>"
                         "<transparency><float>0.75</float></transparency>",
                         "<extra><technique profile=\"MAYA\"><wrapU>false</wrapU><wrapV>0</wrapV>"
                         "<blend_mode>ADD</blend_mode></technique></extra>") +
           SampledEffect("fx-lambert", "lambert", "sand",
                         "<ambient><color>2 0.5 0.5 1</color></ambient><diffuse><TEXTURE/></diffuse>"
                         "<reflective><color>1 1 1 1</color></reflective>") +
           SampledEffect("fx-blinn", "blinn", "wood",
                         "<diffuse><TEXTURE/></diffuse><specular><color>0 1 0 1</color></specular>"
                         "<shininess><float>8</float></shininess>") +
           SampledEffect("fx-constant", "constant", "sand",
                         "<emission><TEXTURE/></emission><reflective><color>1 1 1 1</color></reflective>"
                         "<transparency><float>0.5</float></transparency>") +
           "</library_effects>\n";
}

// m-phong-2 instances the same effect as m-phong, so one effect must yield two separate materials.
const std::string kMaterials =
    "<library_materials><material id=\"m-phong\"><instance_effect url=\"#fx-phong\"/></material>"
    "<material id=\"m-lambert\"><instance_effect url=\"#fx-lambert\"/></material>"
    "<material id=\"m-blinn\"><instance_effect url=\"#fx-blinn\"/></material>"
    "<material id=\"m-constant\"><instance_effect url=\"#fx-constant\"/></material>"
    "<material id=\"m-phong-2\"><instance_effect url=\"#fx-phong\"/></material></library_materials>\n";

// Five triangles, one primitive element each, one per material.
std::string TexturedMesh() {
    // Each triangle uses the same three vertices, and the materials follow the order of this list,
    // so polygon i takes material i. The expected texture indices in
    // EveryPolygonShowsItsMaterialsTexture rely on that order.
    std::string primitives;
    for (const char* material : {"m-phong", "m-lambert", "m-blinn", "m-constant", "m-phong-2"}) {
        primitives += std::string("<triangles count=\"1\" material=\"") + material +
                      "\"><input semantic=\"VERTEX\" source=\"#t-v\" offset=\"0\"/><p>0 1 2</p></triangles>";
    }
    // One position source of three points, each with X, Y and Z, behind the vertices the triangles
    // refer to.
    return "<library_geometries><geometry id=\"t\"><mesh>" +
           FloatSource("t-p", "0 0 0 1 0 0 0 1 0", 3, {"X", "Y", "Z"}) +
           "<vertices id=\"t-v\"><input semantic=\"POSITION\" source=\"#t-p\"/></vertices>" + primitives +
           "</mesh></geometry></library_geometries>\n";
}

// Reads a colour property as its three doubles, so a test can index one channel.
fbxDouble3 Color(const KFbxProperty& property) { return property.GetDouble3(); }

class ColladaMaterials : public ColladaReadTest {};

}  // namespace

// Phong and blinn are both expected to become Phong materials; lambert and constant are both
// expected to become Lambert.
TEST_F(ColladaMaterials, CommonShadingModelsBecomeLambertAndPhongMaterials) {
    // The same full document (images, effects, materials, mesh) serves the first three tests.
    ReadValidWithPass(Document(kImages + Effects() + kMaterials + TexturedMesh()));
    auto* phong = Named<KFbxSurfaceMaterial>("m-phong");
    auto* lambert = Named<KFbxSurfaceMaterial>("m-lambert");
    auto* blinn = Named<KFbxSurfaceMaterial>("m-blinn");
    auto* constant = Named<KFbxSurfaceMaterial>("m-constant");
    ASSERT_TRUE(phong && lambert && blinn && constant);
    EXPECT_TRUE(phong->Is(KFbxSurfacePhong::ClassId));
    EXPECT_TRUE(blinn->Is(KFbxSurfacePhong::ClassId));
    EXPECT_TRUE(lambert->Is(KFbxSurfaceLambert::ClassId));
    EXPECT_TRUE(constant->Is(KFbxSurfaceLambert::ClassId));

    auto* p = static_cast<KFbxSurfacePhong*>(phong);
    // The ambient colour is kept as written (0.25), and with no factor in the document the ambient
    // factor is 1.
    EXPECT_EQ(Color(p->GetAmbientColor())[0], 0.25);
    EXPECT_EQ(p->GetAmbientFactor().GetDouble(), 1.0);
    EXPECT_EQ(Color(p->GetSpecularColor())[1], 0.5);
    EXPECT_EQ(p->GetShininess().GetDouble(), 20.0);
    // The reflection factor comes from the reflectivity value, 0.5.
    EXPECT_EQ(p->GetReflectionFactor().GetDouble(), 0.5);
    // Under the default A_ONE rule a white transparent colour of alpha 1 and
    // transparency 0.75 is 75 % opaque.
    EXPECT_EQ(p->GetTransparencyFactor().GetDouble(), 0.25);
    // The reflection colour comes from the reflective colour, white.
    EXPECT_EQ(Color(p->GetReflectionColor())[2], 1.0);
    auto* b = static_cast<KFbxSurfacePhong*>(blinn);
    // The blinn's specular is 0 1 0, so its green channel is 1. It has no reflectivity, so its
    // reflection factor stays 0.
    EXPECT_EQ(Color(b->GetSpecularColor())[1], 1.0);
    EXPECT_EQ(b->GetReflectionFactor().GetDouble(), 0.0);
    // Lambert and Phong keep colours as written.
    EXPECT_EQ(Color(static_cast<KFbxSurfaceLambert*>(lambert)->GetAmbientColor())[0], 2.0);
    auto* c = static_cast<KFbxSurfaceLambert*>(constant);
    // With no transparent colour, the constant's transparency of 0.5 gives a factor of 0.5. Its
    // diffuse and ambient factors are 0, since a constant model has only emission.
    EXPECT_EQ(c->GetTransparencyFactor().GetDouble(), 0.5);
    EXPECT_EQ(c->GetDiffuseFactor().GetDouble(), 0.0);
    EXPECT_EQ(c->GetAmbientFactor().GetDouble(), 0.0);
    // An effect makes no material of its own; its materials are made with
    // its name, then given theirs.
    EXPECT_EQ(Named<KFbxSurfaceMaterial>("fx-phong"), nullptr);
    // The initial name still records the effect's id, even though the current name is the
    // material's.
    EXPECT_STREQ(phong->GetNameRecord().GetInitialName(), "fx-phong");
    // Two materials of one effect are two materials alike.
    auto* phong2 = static_cast<KFbxSurfacePhong*>(Named<KFbxSurfaceMaterial>("m-phong-2"));
    // The second material must be an object of its own, not the first one found again, while
    // matching it in every value read.
    ASSERT_NE(phong2, nullptr);
    ASSERT_NE(phong2, p);
    EXPECT_EQ(Color(phong2->GetAmbientColor())[0], 0.25);
    EXPECT_EQ(phong2->GetShininess().GetDouble(), 20.0);
    EXPECT_EQ(phong2->GetTransparencyFactor().GetDouble(), 0.25);
    EXPECT_EQ(phong2->GetReflectionFactor().GetDouble(), 0.5);
    // "reflective" is unsupported for Lambert (twice in the document) and warned of once.
    const std::string message = mMessage.Buffer();
    EXPECT_EQ(message, "Warning: Material parameter not supported: reflective\n");
}

// Textures take the id of the image they sample, so they are gathered by name.
TEST_F(ColladaMaterials, TexturesComeFromSampledImagesWithTheirSettings) {
    ReadValidWithPass(Document(kImages + Effects() + kMaterials + TexturedMesh()));
    std::vector<KFbxTexture*> wood;
    for (KFbxTexture* texture : Objects<KFbxTexture>()) {
        if (std::string(texture->GetName()) == "wood") {
            wood.push_back(texture);
        }
    }
    // The phong's and the blinn's: the image makes no texture of its own.
    ASSERT_EQ(wood.size(), 2u);
    // The "D|" of the URI is read as the drive "D:".
    EXPECT_STREQ(wood[0]->GetFileName(), "D:/maps/wood.tga");
    EXPECT_STREQ(wood[1]->GetFileName(), "D:/maps/wood.tga");
    // From the extra: wrapU "false" gives clamp, wrapV "0" gives repeat, and blend_mode ADD gives
    // additive.
    EXPECT_EQ(wood[0]->GetWrapModeU(), KFbxTexture::eCLAMP);
    EXPECT_EQ(wood[0]->GetWrapModeV(), KFbxTexture::eREPEAT);
    EXPECT_EQ(wood[0]->GetBlendMode(), KFbxTexture::eADDITIVE);
    // With no extra, the blinn's texture keeps repeat and translucent.
    EXPECT_EQ(wood[1]->GetWrapModeU(), KFbxTexture::eREPEAT);
    EXPECT_EQ(wood[1]->GetBlendMode(), KFbxTexture::eTRANSLUCENT);
    KFbxTexture* sand = Named<KFbxTexture>("sand");
    ASSERT_NE(sand, nullptr);
    // Both the file name and the relative name drop the leading "./".
    EXPECT_STREQ(sand->GetFileName(), "sand.tga");
    EXPECT_STREQ(sand->GetRelativeFileName(), "sand.tga");
}

TEST_F(ColladaMaterials, EveryPolygonShowsItsMaterialsTexture) {
    ReadValidWithPass(Document(kImages + Effects() + kMaterials + TexturedMesh()));
    // at(0) throws if the read made no mesh; this document holds one.
    KFbxMesh* mesh = Objects<KFbxMesh>().at(0);
    const KFbxLayerElementTexture* textures = mesh->GetLayer(0)->GetTextures();
    ASSERT_NE(textures, nullptr);
    // One index per polygon, each pointing into the direct array of textures.
    EXPECT_EQ(textures->GetMappingMode(), KFbxLayerElement::eBY_POLYGON);
    EXPECT_EQ(textures->GetReferenceMode(), KFbxLayerElement::eINDEX_TO_DIRECT);
    // Textures are shared in the element by name: wood, sand.
    ASSERT_EQ(textures->GetDirectArray().GetCount(), 2);
    EXPECT_STREQ(textures->GetDirectArray().GetAt(1)->GetName(), "sand");
    ASSERT_EQ(textures->GetIndexArray().GetCount(), mesh->GetPolygonCount());
    // The second material of the phong effect shows the effect's texture too.
    const int expected[] = {0, 1, 0, -1, 0};
    for (int polygon = 0; polygon < 5; ++polygon) {
        EXPECT_EQ(textures->GetIndexArray().GetAt(polygon), expected[polygon]) << polygon;
    }
    // The constant's sand is the only emissive texture, so in this channel's element it sits at
    // index 0. Polygon 3 points to it, and the other polygons (polygon 4 among them) hold -1.
    const KFbxLayerElementTexture* emissive =
        mesh->GetLayer(0)->GetTexturesOfChannel(KFbxLayerElement::eEMISSIVE_TEXTURES);
    ASSERT_NE(emissive, nullptr);
    ASSERT_EQ(emissive->GetIndexArray().GetCount(), 5);
    EXPECT_EQ(emissive->GetIndexArray().GetAt(3), 0);
    EXPECT_EQ(emissive->GetIndexArray().GetAt(4), -1);
    // Materials are indexed per polygon too, one for each of the five triangles.
    EXPECT_EQ(mesh->GetLayer(0)->GetMaterials()->GetIndexArray().GetCount(), 5);
}

TEST_F(ColladaMaterials, OtherShadingModelsGiveAPlainMaterialWithPropertiesOfItsOwn) {
    // "Toon" is no common model, so the reader must fall back to a plain material. The "loud"
    // effect checks that a leading asset element is passed over and that an upper-case "PHONG" is
    // still read as Phong.
    ASSERT_TRUE(ReadWithPass(Document(
        "<library_effects><effect id=\"toon\"><profile_COMMON><technique sid=\"t\"><Toon>"
        "<diffuse><color>2 0.5 -1 1</color></diffuse><shininess><float>3</float></shininess>"
        "<specular><param ref=\"x\"/></specular><reflective><color>1 1 1 1</color></reflective>"
        "</Toon></technique></profile_COMMON></effect>"
        "<effect id=\"loud\"><profile_COMMON><technique sid=\"t\"><asset/><PHONG/></technique></profile_COMMON>"
        "</effect></library_effects>"
        "<library_materials><material id=\"m\"><instance_effect url=\"#toon\"/></material>"
        "<material id=\"m-loud\"><instance_effect url=\"#loud\"/></material></library_materials>")));
    KFbxSurfaceMaterial* toon = Named<KFbxSurfaceMaterial>("m");
    ASSERT_NE(toon, nullptr);
    EXPECT_FALSE(toon->Is(KFbxSurfaceLambert::ClassId));
    EXPECT_FALSE(toon->Is(KFbxSurfacePhong::ClassId));
    // The model's element name is kept as written, as the shading model.
    EXPECT_EQ(toon->GetShadingModel().GetString(), "Toon");
    const KFbxProperty diffuse = toon->FindProperty("DiffuseColor");
    ASSERT_TRUE(diffuse.IsValid());
    EXPECT_EQ(diffuse.GetPropertyDataType().GetName(), std::string("Color"));
    // The diffuse 2 0.5 -1 is clamped to 0..1, so red becomes 1 and blue becomes 0.
    EXPECT_EQ(Color(diffuse)[0], 1.0);  // clamped
    EXPECT_EQ(Color(diffuse)[2], 0.0);
    EXPECT_EQ(toon->FindProperty("ShininessExponent").GetDouble(), 3.0);
    // A channel given as a param reference rather than a colour adds no property.
    EXPECT_FALSE(toon->FindProperty("SpecularColor").IsValid());
    EXPECT_TRUE(MessageHas("Material parameter not supported: reflective"));
    // No null check is made here, because m-loud's material is expected to be there.
    EXPECT_TRUE(Named<KFbxSurfaceMaterial>("m-loud")->Is(KFbxSurfacePhong::ClassId));
}

// An effect with only a GLSL profile still lets its material exist, as a Lambert with a warning.
TEST_F(ColladaMaterials, EffectsWithoutTheCommonProfileGiveADefaultMaterial) {
    ASSERT_TRUE(ReadWithPass(Document("<library_effects><effect id=\"glsl\"><profile_GLSL/></effect></library_effects>"
                              "<library_materials><material id=\"m\"><instance_effect url=\"#glsl\"/></material>"
                              "</library_materials>")));
    EXPECT_TRUE(MessageHas("Warning: no common profile found for library glsl"));
    ASSERT_NE(Named<KFbxSurfaceMaterial>("m"), nullptr);
    EXPECT_TRUE(Named<KFbxSurfaceMaterial>("m")->Is(KFbxSurfaceLambert::ClassId));
}

// Each of these documents fails the read with a message of its own. "#none" names no effect. "fx"
// lacks the '#' and is not found, even though an effect of that id exists. A material without
// instance_effect fails, and so does a common technique without a shading model.
TEST_F(ColladaMaterials, MaterialsMustReachTheirEffect) {
    const std::string effects =
        "<library_effects><effect id=\"fx\"><profile_COMMON><technique sid=\"t\"><lambert/></technique>"
        "</profile_COMMON></effect></library_effects>";
    EXPECT_FALSE(Read(Document(effects + "<library_materials><material id=\"m\"><instance_effect url=\"#none\"/>"
                                         "</material></library_materials>")));
    EXPECT_TRUE(MessageHas("ERROR: Effect not found: #none"));
    EXPECT_FALSE(Read(Document(effects + "<library_materials><material id=\"m\"><instance_effect url=\"fx\"/>"
                                         "</material></library_materials>")));
    EXPECT_TRUE(MessageHas("ERROR: Effect not found: fx"));
    EXPECT_FALSE(Read(Document(effects + "<library_materials><material id=\"m\"/></library_materials>")));
    EXPECT_TRUE(MessageHas("ERROR: no instance effect found for library m"));
    EXPECT_FALSE(Read(Document("<library_effects><effect id=\"e\"><profile_COMMON><technique sid=\"t\"/>"
                               "</profile_COMMON></effect></library_effects><library_materials/>")));
    EXPECT_TRUE(MessageHas("ERROR: no shading technique found in the common profile of effect e"));
}

TEST_F(ColladaMaterials, ImagePathsAreTakenOutOfTheirUris) {
    // Relative paths are the document's: a file that the working folder does
    // not hold under one is looked for beside the document.
    for (const char* file : {"models/tex/wood.tga", "models/tex/both.tga", "work/tex/both.tga", "tex/top.tga"}) {
        // The scratch tree holds wood.tga and both.tga beside the document (models/tex), a second
        // both.tga under the working folder (work/tex), and top.tga at the top (tex).
        std::filesystem::create_directories((mFolder.Path() / file).parent_path());
        mFolder.Write(file, file);
    }
    // work/l leads to models/tex. Image r depends on this: "./l/../tex/wood.tga", read from work,
    // climbs out of models/tex to models, and so finds models/tex/wood.tga.
    std::filesystem::create_directory_symlink(mFolder.Path() / "models/tex", mFolder.Path() / "work/l");
    // Another user's file in a sticky folder all may write: its name stays,
    // the file is declined.
    std::filesystem::create_directory(mFolder.Path() / "shared");
    // 01777 is the sticky bit with read, write and enter for everyone.
    std::filesystem::permissions(mFolder.Path() / "shared", std::filesystem::perms(01777));
    const std::string theirs = mFolder.Write("shared/theirs.tga", "planted");
    // The same under a relative name the working folder holds, which the
    // document's own folder holds too: the document's file is the image,
    // and nothing is said of the one declined.
    std::filesystem::create_directories(mFolder.Path() / "work/shared");
    std::filesystem::create_directories(mFolder.Path() / "models/shared");
    std::filesystem::permissions(mFolder.Path() / "work/shared", std::filesystem::perms(01777));
    const std::string plantedHere = mFolder.Write("work/shared/pick.tga", "planted");
    const std::string own = mFolder.Write("models/shared/pick.tga", "own");
    // The files change hands only when running as root and both chowns succeed. Otherwise they
    // stay the test's own, and the warning about theirs.tga is expected to be absent (compared
    // with given).
    const bool given = geteuid() == 0 && chown(theirs.c_str(), 65534, 65534) == 0 &&
                       chown(plantedHere.c_str(), 65534, 65534) == 0;
    // Resolved through any links, because the expected names of q, r and v are the paths as the
    // system finds them.
    const std::string scratch = std::filesystem::canonical(mFolder.Path()).string();
    // The document is read as "models/car.dae" relative to this folder, so "beside the document"
    // means mFolder/models and the working folder means mFolder/work.
    std::filesystem::current_path(mFolder.Path() / "work");
    const std::string cwd = std::filesystem::current_path().string();
    const std::string beside = mFolder.Path().string() + "/models/tex/";
    // Each image feeds one texture of the lambert's channels. All except e carry a file path or
    // URI, and e carries only inline data.
    ASSERT_TRUE(ReadWithPass(Document(
        "<library_images>"
        "<image id=\"a\"><init_from>maps/./wood.tga</init_from></image>"
        "<image id=\"b\"><init_from>../maps/x.tga</init_from></image>"
        "<image id=\"c\"><init_from>file:///home/u/my%20map.tga</init_from></image>"
        "<image id=\"d\"><init_from>file://localhost" + cwd + "/maps/y.tga</init_from></image>"
        "<image id=\"e\"><data>00</data></image>"
        "<image id=\"f\"><init_from>./tex/wood.tga</init_from></image>"
        "<image id=\"g\"><init_from>sub/../tex/wood.tga</init_from></image>"
        "<image id=\"h\"><init_from>./tex/both.tga</init_from></image>"
        "<image id=\"i\"><init_from>file://server/share/a%20b/y.tga</init_from></image>"
        "<image id=\"j\"><init_from>file:////server/share/y.tga</init_from></image>"
        "<image id=\"k\"><init_from>file://C|/maps/z.tga</init_from></image>"
        "<image id=\"l\"><init_from>file://tex/wood.tga</init_from></image>"
        "<image id=\"m\"><init_from>file:///" + beside + "wood.tga</init_from></image>"
        "<image id=\"n\"><init_from>FILE://" + beside + "wood.tga</init_from></image>"
        "<image id=\"o\"><init_from>file:" + beside + "wood.tga</init_from></image>"
        "<image id=\"p\"><init_from>File://LocalHost" + beside + "wood.tga</init_from></image>"
        "<image id=\"q\"><init_from>..\\tex\\top.tga</init_from></image>"
        "<image id=\"r\"><init_from>./l/../tex/wood.tga</init_from></image>"
        "<image id=\"s\"><init_from>./tex//both.tga</init_from></image>"
        "<image id=\"t\"><init_from>file://" + beside + "wood.tga%00.png</init_from></image>"
        "<image id=\"u\"><init_from>./tex/wood.tga%00.png</init_from></image>"
        "<image id=\"v\"><init_from>file://" + beside + "..\\..%5Ctex/./top.tga</init_from></image>"
        "<image id=\"w\"><init_from>file://" + theirs + "</init_from></image>"
        "<image id=\"x\"><init_from>./shared/pick.tga</init_from></image>"
        "</library_images><library_effects><effect id=\"fx\"><profile_COMMON><technique sid=\"t\"><lambert>"
        "<diffuse><texture texture=\"e\" texcoord=\"uv\"/></diffuse>"
        "<ambient><texture texture=\"a\" texcoord=\"uv\"><extra><technique profile=\"MAYA\"><blend_mode>MIX"
        "</blend_mode><mirrorU>1</mirrorU><blend_mode>OVER</blend_mode></technique></extra></texture></ambient>"
        "<emission><texture texture=\"b\" texcoord=\"uv\"/><texture texture=\"c\" texcoord=\"uv\"/>"
        "<texture texture=\"d\" texcoord=\"uv\"/><texture texture=\"f\" texcoord=\"uv\"/>"
        "<texture texture=\"g\" texcoord=\"uv\"/><texture texture=\"h\" texcoord=\"uv\"/>"
        "<texture texture=\"i\" texcoord=\"uv\"/><texture texture=\"j\" texcoord=\"uv\"/>"
        "<texture texture=\"k\" texcoord=\"uv\"/><texture texture=\"l\" texcoord=\"uv\"/>"
        "<texture texture=\"m\" texcoord=\"uv\"/><texture texture=\"n\" texcoord=\"uv\"/>"
        "<texture texture=\"o\" texcoord=\"uv\"/><texture texture=\"p\" texcoord=\"uv\"/>"
        "<texture texture=\"q\" texcoord=\"uv\"/><texture texture=\"r\" texcoord=\"uv\"/>"
        "<texture texture=\"s\" texcoord=\"uv\"/><texture texture=\"t\" texcoord=\"uv\"/>"
        "<texture texture=\"u\" texcoord=\"uv\"/><texture texture=\"v\" texcoord=\"uv\"/>"
        "<texture texture=\"w\" texcoord=\"uv\"/><texture texture=\"x\" texcoord=\"uv\"/></emission>"
        "</lambert></technique></profile_COMMON></effect></library_effects><library_materials/>"),
        "models/car.dae"));
    // Kept exactly as written. The warning for a path without "./" or a file scheme is checked
    // below.
    EXPECT_STREQ(Named<KFbxTexture>("a")->GetFileName(), "maps/./wood.tga");
    EXPECT_STREQ(Named<KFbxTexture>("b")->GetFileName(), "../maps/x.tga");
    // %20 is decoded to a space.
    EXPECT_STREQ(Named<KFbxTexture>("c")->GetFileName(), "/home/u/my map.tga");
    // localhost names this machine, so the path stays absolute. Its relative name is taken from
    // the working folder (cwd).
    EXPECT_STREQ(Named<KFbxTexture>("d")->GetFileName(), (cwd + "/maps/y.tga").c_str());
    EXPECT_STREQ(Named<KFbxTexture>("d")->GetRelativeFileName(), "maps/y.tga");
    // A URI naming a host names a file of its share, never one of this machine.
    EXPECT_STREQ(Named<KFbxTexture>("i")->GetFileName(), "\\\\server\\share\\a b\\y.tga");
    EXPECT_STREQ(Named<KFbxTexture>("i")->GetRelativeFileName(), "\\\\server\\share\\a b\\y.tga");
    // Four slashes also give the share form.
    EXPECT_STREQ(Named<KFbxTexture>("j")->GetFileName(), "\\\\server\\share\\y.tga");
    EXPECT_STREQ(Named<KFbxTexture>("k")->GetFileName(), "C:/maps/z.tga");
    // A file URI of this machine, whatever the case of its scheme and host,
    // or with four separators as the system reads the two of a share's name.
    for (const char* id : {"m", "n", "o", "p"}) {
        EXPECT_EQ(Named<KFbxTexture>(id)->GetFileName(), beside + "wood.tga") << id;
    }
    // Expected file name and relative name per image. For h, "tex/both.tga" exists under both
    // folders, and the working folder's copy wins over the document's. For q, the backslashes act
    // as separators from work. For v, %5C decodes to a backslash and the path climbs from
    // models/tex to the top tex. For s, the double slash is joined in the file name but kept in
    // the relative one.
    for (const auto& [id, file, relative] : {std::tuple{"f", beside + "wood.tga", "tex/wood.tga"},
                                             std::tuple{"g", beside + "wood.tga", "sub/../tex/wood.tga"},
                                             // Found from the working folder, named from the root.
                                             std::tuple{"h", cwd + "/tex/both.tga", "tex/both.tga"},
                                             // A relative path written as a URI's host and path.
                                             std::tuple{"l", beside + "wood.tga", "tex/wood.tga"},
                                             // Named clean, as the system finds it: a ".." after a
                                             // link climbs out of the folder it leads to.
                                             std::tuple{"q", scratch + "/tex/top.tga", "..\\tex\\top.tga"},
                                             std::tuple{"r", scratch + "/models/tex/wood.tga", "l/../tex/wood.tga"},
                                             std::tuple{"s", cwd + "/tex/both.tga", "tex//both.tga"},
                                             std::tuple{"v", scratch + "/tex/top.tga", "../tex/top.tga"},
                                             // A NUL would cut the name for another file.
                                             std::tuple{"t", std::string(), ""},
                                             std::tuple{"u", std::string(), ""}}) {
        EXPECT_EQ(Named<KFbxTexture>(id)->GetFileName(), file) << id;
        EXPECT_STREQ(Named<KFbxTexture>(id)->GetRelativeFileName(), relative) << id;
    }
    // Image a's path is used anyway; only a warning is given.
    EXPECT_TRUE(MessageHas("Warning: Image file path maps/./wood.tga does not begin with \"./\", \"file://\" or "
                           "\"file:///\". Some textures might not be loaded."));
    EXPECT_TRUE(MessageHas("Warning: Image e has no input file."));
    // The NUL warning is checked for u; t, the file-URI form, must still end up with an empty
    // name.
    EXPECT_TRUE(MessageHas("Warning: Image file path ./tex/wood.tga%00.png holds an escaped NUL character: image u "
                           "names no file."));
    EXPECT_TRUE(MessageHas("Warning: Image not found: e"));
    // MIX is warned of. Nothing is said of the second blend_mode, OVER.
    EXPECT_TRUE(MessageHas("Warning: texture blend mode not recognized: MIX"));
    EXPECT_FALSE(MessageHas("OVER"));
    EXPECT_TRUE(MessageHas("Warning: this texture parameter not supported: mirrorU"));
    // Image e makes no texture at all, since it has no file.
    EXPECT_EQ(Named<KFbxTexture>("e"), nullptr);
    // The declined file's name is still kept on the texture.
    EXPECT_EQ(Named<KFbxTexture>("w")->GetFileName(), theirs);
    // Whose name it is, and where.
    const passwd* nobody = getpwuid(65534);
    const std::string whose = nobody != nullptr ? std::string(nobody->pw_name) + " (65534)" : "65534";
    EXPECT_EQ(MessageHas("Warning: The file \"" + theirs +
                         "\" is not taken, its name is kept: it goes through \"theirs.tga\", which another user, " +
                         whose + ", made in \"" + scratch + "/shared\", a folder all may write."),
              given);
    // x finds pick.tga both in work/shared and in models/shared. The document's copy is taken, and
    // no message mentions the planted one.
    EXPECT_EQ(Named<KFbxTexture>("x")->GetFileName(), own);
    EXPECT_FALSE(MessageHas("pick.tga\" is not taken"));
}

namespace {

// The scene's opacity of a material read: 1 minus its transparent colour's
// mean times its transparency factor.
double OpacityOf(const KFbxSurfaceMaterial& material) {
    // A material without a TransparentColor property counts as white, so only its factor counts.
    const KFbxProperty color = material.FindProperty("TransparentColor");
    const fbxDouble3 rgb = color.IsValid() ? color.GetDouble3() : fbxDouble3{1.0, 1.0, 1.0};
    // For example, a transparent colour of 0.25 0.25 0.25 with a factor of 1 gives 1 - 0.25 × 1 =
    // 0.75.
    return 1.0 - (rgb[0] + rgb[1] + rgb[2]) / 3.0 * material.FindProperty("TransparencyFactor").GetDouble();
}

}  // namespace

// Both "opaque" modes of the schema, as written inline and as other
// programs' documents use them.
TEST_F(ColladaMaterials, TransparencyReadsAsTheSchemasOpaqueModeDefinesIt) {
    // A shading model, its channel elements, and the opacity expected after reading.
    struct Case {
        const char* mModel;
        const char* mChannels;
        double mOpacity;
    };
    // Worked cases: A_ONE (the default) gives opacity as alpha × transparency, and RGB_ZERO gives
    // 1 - mean(rgb) × transparency. So alpha 0.5 with no transparency gives 0.5, alpha 0.5 × 0.5
    // gives 0.25, grey 0.25 at 1 gives 0.75, and black at 0.5 gives 1. A lone transparency of 0.3
    // with no colour gives 0.3.
    const Case cases[] = {
        {"phong", "<transparent><color>0 0 0 1</color></transparent><transparency><float>1</float></transparency>", 1.0},
        {"lambert", "<transparent opaque=\"A_ONE\"><color>1 1 1 0.5</color></transparent>", 0.5},
        {"blinn", "<transparent opaque=\"A_ONE\"><color>0 0 0 0.5</color></transparent>"
                  "<transparency><float>0.5</float></transparency>", 0.25},
        {"phong", "<transparent opaque=\"RGB_ZERO\"><color>0.25 0.25 0.25 1</color></transparent>"
                  "<transparency><float>1</float></transparency>", 0.75},
        {"lambert", "<transparent opaque=\"RGB_ZERO\"><color>0 0 0 1</color></transparent>"
                    "<transparency><float>0.5</float></transparency>", 1.0},
        {"constant", "<transparency><float>0.3</float></transparency>", 0.3},
    };
    int index = 0;
    for (const Case& item : cases) {
        // A failure then shows the case's channels.
        SCOPED_TRACE(item.mChannels);
        // Names of their own: the materials of every case stay in the manager.
        const std::string id = "m" + std::to_string(index++);
        ReadValidWithPass(Document("<library_effects><effect id=\"" + id + "-fx\"><profile_COMMON><technique sid=\"t\"><" +
                                   item.mModel + ">" + item.mChannels + "</" + item.mModel +
                                   "></technique></profile_COMMON></effect></library_effects><library_materials>"
                                   "<material id=\"" + id + "\"><instance_effect url=\"#" + id + "-fx\"/></material>"
                                   "</library_materials>"));
        // Looked up by this case's own id. With a name shared between cases, an earlier read's
        // material could be found instead.
        const auto* material = Named<KFbxSurfaceMaterial>(id.c_str());
        ASSERT_NE(material, nullptr);
        EXPECT_NEAR(OpacityOf(*material), item.mOpacity, 1e-6);
    }
    // The comparison with another reader runs only where assimp is installed.
    if (!CommandExists("assimp")) {
        return;
    }
    // Sample models from assimp's installed set; any that are missing are skipped.
    for (const char* model : {"cube_with_2UVs.DAE", "kwxport_test_vcolors.dae", "teapot_instancenodes.DAE"}) {
        const std::string path = std::string("/usr/share/assimp/models/Collada/") + model;
        if (!std::filesystem::exists(path)) {
            continue;
        }
        SCOPED_TRACE(model);
        // A fresh scene for each model, read with the same reader as above.
        KFbxScene* scene = KFbxScene::Create(mManager, "");
        ASSERT_TRUE(ReadFile(path, scene)) << mMessage.Buffer();
        // Assimp's view of the same file, dumped into the scratch folder and mapped by material
        // name to its keys.
        const AssimpMaterialMap theirs = AssimpMaterials(path, mFolder / "dump.assxml");
        int compared = 0;
        for (const KFbxSurfaceMaterial* material : Objects<KFbxSurfaceMaterial>()) {
            const auto found = theirs.find(material->GetName());
            // Only materials that assimp knows by the same name and gives an opacity are compared.
            if (found != theirs.end() && found->second.count("$mat.opacity") != 0) {
                EXPECT_NEAR(OpacityOf(*material), std::atof(found->second.at("$mat.opacity").c_str()), 1e-5)
                    << material->GetName();
                ++compared;
            }
        }
        // Each model must match at least one material by name; otherwise the check would pass
        // without comparing anything.
        EXPECT_GT(compared, 0);
    }
}
