#pragma once
// Shader bodies for the 3D pass (the version line is added by GlProgram).

// Lit, flat-shaded meshes: one instance per mesh renderer.
extern const char* const kMeshVertexShader;
extern const char* const kMeshFragmentShader;
// Depth only, from the sun, for the shadow map.
extern const char* const kShadowVertexShader;
extern const char* const kShadowFragmentShader;
// The sky: a full-screen triangle behind everything.
extern const char* const kSkyVertexShader;
extern const char* const kSkyFragmentShader;
