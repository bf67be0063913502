// Graphics-core state shared between the kit's own sources (not part of mk.h).
#ifndef MK_INTERNAL_H
#define MK_INTERNAL_H

// The program of the current render mode; 0 in render mode 0.
unsigned MKGfxCurrentProgram();
unsigned MKGfxCurrentRenderMode();
// Location of a uniform / attribute in the current program; -1 when there is none.
int MKGfxUniformLocation(const char* name);
int MKGfxAttribLocation(const char* name);
// Uploads the camera view, scaled by (sx, sy, 1), to the current program.
void MKGfxUploadView(float sx, float sy);
// Empties the mesh build buffer.
void MKGfxMeshClearBuild();
// Releases the kit's fonts; called when the graphics close.
void MKGfxReleaseFonts();

#define MK_CHECK_GL(func) MKCheckGLError(__LINE__, func, __FILE__)

#endif
