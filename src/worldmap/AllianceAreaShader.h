// AllianceAreaShader: how a territory cell (AreaMeshController) looks in the world picture. The cell's
// material names the shader "Map/AllianceArea"; its colour "_AllianceColor" fills the cell at the
// colour's own alpha, and each side flagged in "_IsSides" (x: toward +z, y: toward -z, z: toward -x,
// w: toward +x, as UpdateMaterial sets them) is a band of "_SideWidth" of the cell's side (0.12
// without it) in the same colour at "_SideAlpha" (1 without it). A cell coloured (0, 0, 0, 0) draws
// nothing. Texture coordinates run along x (u) and z (v) of the cell, as GenerateAreaMesh makes them.
#pragma once

#include "platform/render/WorldShaders.h"

namespace slg {

class AllianceAreaShader {
  public:
    static constexpr const char* kShaderName = "Map/AllianceArea";
    static constexpr float kDefaultSideWidth = 0.12f;
    static constexpr float kDefaultSideAlpha = 1.0f;

    // The pixel program for one cell material, with its parameters as they are now.
    static platform::WorldFragment Program(const platform::Material& material);
};

void RegisterAllianceAreaShader();

}  // namespace slg
