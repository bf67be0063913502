// OpenGL graphics core: context, the colour and texture programs, camera and
// per-draw uniforms, presentation and the fatal reports.
#include "mkgraphics.h"

#include <GL/glew.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "mkinternal.h"
#include "mklog.h"
#include "mkmath4.h"
#include "mkmesh.h"
#include "mksystem.h"
#include "platform.h"

float gMKWinMinX = 0.0f;
float gMKWinMaxX = 0.0f;
float gMKWinMinY = 0.0f;
float gMKWinMaxY = 0.0f;

namespace {

// The fragment stages keep the precision statement as a comment: GLSL 1.10 has none.
const char* kColorVertex =
    "uniform mat4 uPMatrix;\n"
    "uniform mat4 uVMatrix;\n"
    "uniform mat4 uWorldMatrix;\n"
    "attribute vec4 aPosition;\n"
    "attribute vec4 aColor;\n"
    "varying vec4 vColor;\n"
    "void main()\n"
    "{\n"
    "  vColor = aColor;\n"
    "  gl_Position = uPMatrix * uVMatrix * uWorldMatrix * aPosition;\n"
    "}\n";

const char* kColorFragment =
    "// precision mediump float;\n"
    "uniform vec4 uBlendColor;\n"
    "uniform float uTransparencyValue;\n"
    "uniform vec4 uTintColor;\n"
    "varying vec4 vColor;\n"
    "void main()\n"
    "{\n"
    "  vec3 rgb = (vColor.rgb * (1.0 - uBlendColor.a) + uBlendColor.rgb * uBlendColor.a)"
    " * uTintColor.rgb;\n"
    "  gl_FragColor = vec4(rgb, vColor.a * uTransparencyValue * uTintColor.a);\n"
    "}\n";

const char* kTextureVertex =
    "uniform mat4 uPMatrix;\n"
    "uniform mat4 uVMatrix;\n"
    "uniform mat4 uWorldMatrix;\n"
    "attribute vec4 aPosition;\n"
    "attribute vec2 aTextureCoordinate;\n"
    "varying vec2 vTextureCoordinate;\n"
    "void main()\n"
    "{\n"
    "  vTextureCoordinate = aTextureCoordinate;\n"
    "  gl_Position = uPMatrix * uVMatrix * uWorldMatrix * aPosition;\n"
    "}\n";

const char* kTextureFragment =
    "// precision mediump float;\n"
    "uniform sampler2D uTexture;\n"
    "uniform vec4 uBlendColor;\n"
    "uniform vec2 uTextureOffset;\n"
    "uniform float uTransparencyValue;\n"
    "uniform vec4 uTintColor;\n"
    "varying vec2 vTextureCoordinate;\n"
    "void main()\n"
    "{\n"
    "  vec2 uv = vTextureCoordinate + uTextureOffset;\n"
    "  if (uv.x > 1.0) uv.x -= 1.0;\n"
    "  if (uv.y > 1.0) uv.y -= 1.0;\n"
    "  vec4 c = texture2D(uTexture, uv);\n"
    "  vec3 rgb = (c.rgb * (1.0 - uBlendColor.a) + uBlendColor.rgb * uBlendColor.a)"
    " * uTintColor.rgb;\n"
    "  gl_FragColor = vec4(rgb, c.a * (uTransparencyValue * uTintColor.a));\n"
    "}\n";

// Plain sprites: the texture fragment stage less the blend colour and the fold.
const char* kSpriteFragment =
    "// precision mediump float;\n"
    "uniform sampler2D uTexture;\n"
    "uniform vec2 uTextureOffset;\n"
    "uniform float uTransparencyValue;\n"
    "uniform vec4 uTintColor;\n"
    "varying vec2 vTextureCoordinate;\n"
    "void main()\n"
    "{\n"
    "  vec4 c = texture2D(uTexture, vTextureCoordinate + uTextureOffset);\n"
    "  gl_FragColor = vec4(c.rgb * uTintColor.rgb, c.a * (uTransparencyValue * uTintColor.a));\n"
    "}\n";

// Placed triangles: the world matrix is applied already, the tint comes
// with each vertex (in the colour attribute), the frame offset is in the
// texture coordinates.
const char* kBatchVertex =
    "uniform mat4 uPMatrix;\n"
    "uniform mat4 uVMatrix;\n"
    "attribute vec4 aPosition;\n"
    "attribute vec4 aColor;\n"
    "attribute vec2 aTextureCoordinate;\n"
    "varying vec2 vTextureCoordinate;\n"
    "varying vec4 vTint;\n"
    "void main()\n"
    "{\n"
    "  vTextureCoordinate = aTextureCoordinate;\n"
    "  vTint = aColor;\n"
    "  gl_Position = uPMatrix * uVMatrix * aPosition;\n"
    "}\n";

// The texture program's pixels with the blend colour's alpha at 0 (the
// sprites never set it) and full transparency; the sprite program's without
// the fold of coordinates above 1.
std::string BatchFragment(bool fold) {
    return std::string(
               "// precision mediump float;\n"
               "uniform sampler2D uTexture;\n"
               "varying vec2 vTextureCoordinate;\n"
               "varying vec4 vTint;\n"
               "void main()\n"
               "{\n"
               "  vec2 uv = vTextureCoordinate;\n") +
           (fold ? "  if (uv.x > 1.0) uv.x -= 1.0;\n"
                   "  if (uv.y > 1.0) uv.y -= 1.0;\n"
                 : "") +
           "  vec4 c = texture2D(uTexture, uv);\n"
           "  gl_FragColor = vec4(c.rgb * vTint.rgb, c.a * vTint.a);\n"
           "}\n";
}

// Stretches the off-screen target over the picture: position in clip space,
// the texture's coordinates from it.
const char* kPresentVertex =
    "attribute vec2 aPosition;\n"
    "varying vec2 vTextureCoordinate;\n"
    "void main()\n"
    "{\n"
    "  vTextureCoordinate = aPosition * 0.5 + 0.5;\n"
    "  gl_Position = vec4(aPosition, 0.0, 1.0);\n"
    "}\n";

const char* kPresentFragment =
    "uniform sampler2D uTexture;\n"
    "varying vec2 vTextureCoordinate;\n"
    "void main()\n"
    "{\n"
    "  gl_FragColor = texture2D(uTexture, vTextureCoordinate);\n"
    "}\n";

// Programs by render mode (0: none).
const int kProgramCount = 6;

// Shader names of the cached uniforms and attributes, in enum order.
const char* const kUniformNames[MK_UNIFORM_COUNT] = {"uPMatrix",    "uVMatrix",           "uWorldMatrix",
                                                     "uBlendColor", "uTransparencyValue", "uTintColor",
                                                     "uTexture",    "uTextureOffset"};
const char* const kAttribNames[MK_ATTRIB_COUNT] = {"aPosition", "aColor", "aTextureCoordinate"};

int gWidth = 0, gHeight = 0;
GLuint gPrograms[kProgramCount] = {0, 0, 0, 0, 0, 0};
// Locations in one program, filled once it is linked; -1 for render mode 0,
// for a program without the name, and while the graphics are closed.
struct ProgramLocations {
    int uniforms[MK_UNIFORM_COUNT];
    int attribs[MK_ATTRIB_COUNT];
    ProgramLocations() {
        for (int& loc : uniforms) loc = -1;
        for (int& loc : attribs) loc = -1;
    }
};
ProgramLocations gLocations[kProgramCount];
unsigned gRenderMode = 0;
float gCamX = 0.0f, gCamY = 0.0f;
// Set once GLEW has loaded the entry points; until then no GL call may be made.
bool gGLReady = false;

GLuint BuildProgram(const char* vertex, const char* fragment);

// What the frame is drawn to: the picture's rectangle in the window (OpenGL's
// bottom-left origin), or the whole off-screen target at a render scale below 1.
struct Surface {
    int x = 0, y = 0, width = 0, height = 0;
};
Surface gSurface;
bool gScissored = false;  // the window's picture is scissored (black bars around it)

// The off-screen target of a render scale below 1.
bool gTargetSupported = false;
float gRequestedScale = 1.0f, gFrameScale = 1.0f;
GLuint gTargetFbo = 0, gTargetColor = 0;  // the colour is a texture, filtered when stretched
GLuint gPresentProgram = 0;
GLint gPresentPosition = -1, gPresentTexture = -1;
int gTargetWidth = 0, gTargetHeight = 0;
bool gDrawingToTarget = false;
bool gBlank = false;  // frames are neither cleared nor presented
MKGfxPresentTimes gPresentTimes;

// The picture's rectangle in OpenGL's window coordinates.
Surface PictureSurface() {
    int x = 0, y = 0, w = 0, h = 0, cw = 0, ch = 0;
    MKSysGetPictureRect(&x, &y, &w, &h);
    MKSysGetClientSize(&cw, &ch);
    if (w <= 0 || h <= 0) return Surface{0, 0, gWidth, gHeight};
    return Surface{x, ch - y - h, w, h};
}

bool HasBars(const Surface& picture) {
    int cw = 0, ch = 0;
    MKSysGetClientSize(&cw, &ch);
    return picture.x > 0 || picture.y > 0 || picture.width < cw || picture.height < ch;
}

// Clears the window outside the picture to black.
void ClearBars(const Surface& p) {
    int cw = 0, ch = 0;
    MKSysGetClientSize(&cw, &ch);
    GLfloat background[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, background);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glEnable(GL_SCISSOR_TEST);
    const Surface bars[4] = {{0, 0, p.x, ch},
                             {p.x + p.width, 0, cw - p.x - p.width, ch},
                             {p.x, 0, p.width, p.y},
                             {p.x, p.y + p.height, p.width, ch - p.y - p.height}};
    for (const Surface& bar : bars) {
        if (bar.width <= 0 || bar.height <= 0) continue;
        glScissor(bar.x, bar.y, bar.width, bar.height);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    glClearColor(background[0], background[1], background[2], background[3]);
}

// Draws to the window's picture from here on; clears the bars first when asked.
void UseWindow(bool clearBars) {
    if (gTargetSupported) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gDrawingToTarget = false;
    gSurface = PictureSurface();
    gScissored = HasBars(gSurface);
    if (gScissored && clearBars) ClearBars(gSurface);
    // Clears and fills stay inside the picture.
    if (gScissored) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(gSurface.x, gSurface.y, gSurface.width, gSurface.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glViewport(gSurface.x, gSurface.y, gSurface.width, gSurface.height);
}

void FreeTarget() {
    if (gTargetFbo) glDeleteFramebuffers(1, &gTargetFbo);
    if (gTargetColor) glDeleteTextures(1, &gTargetColor);
    gTargetFbo = gTargetColor = 0;
    gTargetWidth = gTargetHeight = 0;
}

// An off-screen target of width x height, made or remade; false when the
// driver cannot make one (the frame is then drawn at scale 1).
bool EnsureTarget(int width, int height) {
    if (gTargetFbo && width == gTargetWidth && height == gTargetHeight) return true;
    FreeTarget();
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGenTextures(1, &gTargetColor);
    glBindTexture(GL_TEXTURE_2D, gTargetColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, (GLuint)previous);
    glGenFramebuffers(1, &gTargetFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, gTargetFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gTargetColor, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    while (glGetError() != GL_NO_ERROR) {}  // a refused size is not fatal: the frame goes to the window
    if (complete) {
        gTargetWidth = width;
        gTargetHeight = height;
        return true;
    }
    FreeTarget();
    MKLog(MK_LOG_ERROR, "Graphics: no %d x %d off-screen target; frames are drawn at full size", width, height);
    gTargetSupported = false;
    return false;
}

// Stretches the off-screen target over the window's picture as one
// textured quad (far cheaper on a software rasteriser than a framebuffer
// blit), leaving the program, blending and texture binding as they were.
void PresentTarget() {
    UseWindow(true);
    if (!gPresentProgram) {
        gPresentProgram = BuildProgram(kPresentVertex, kPresentFragment);
        gPresentPosition = glGetAttribLocation(gPresentProgram, "aPosition");
        gPresentTexture = glGetUniformLocation(gPresentProgram, "uTexture");
    }
    if (gPresentPosition < 0) return;
    const GLboolean blending = glIsEnabled(GL_BLEND);
    GLint texture = 0, unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glDisable(GL_BLEND);
    glUseProgram(gPresentProgram);
    glUniform1i(gPresentTexture, 0);
    glBindTexture(GL_TEXTURE_2D, gTargetColor);
    static const float kCorners[8] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray((GLuint)gPresentPosition);
    glVertexAttribPointer((GLuint)gPresentPosition, 2, GL_FLOAT, GL_FALSE, 0, kCorners);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray((GLuint)gPresentPosition);
    glBindTexture(GL_TEXTURE_2D, (GLuint)texture);
    glActiveTexture((GLenum)unit);
    glUseProgram(gPrograms[gRenderMode]);
    if (blending) glEnable(GL_BLEND);
}

void UpdateVisibleRect() {
    gMKWinMinX = gCamX - gWidth * 0.5f;
    gMKWinMaxX = gCamX + gWidth * 0.5f;
    gMKWinMinY = gCamY - gHeight * 0.5f;
    gMKWinMaxY = gCamY + gHeight * 0.5f;
}

GLuint BuildProgram(const char* vertex, const char* fragment) {
    GLuint program = glCreateProgram();
    const char* sources[2] = {vertex, fragment};
    const GLenum stages[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    for (int i = 0; i < 2; ++i) {
        GLuint shader = glCreateShader(stages[i]);
        glShaderSource(shader, 1, &sources[i], nullptr);
        glCompileShader(shader);
        GLint ok = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (ok == GL_TRUE) {
            glAttachShader(program, shader);
        } else {
            char why[512] = "";
            glGetShaderInfoLog(shader, sizeof why, nullptr, why);
            MKLog(MK_LOG_ERROR, "Shader: the %s stage did not compile: %s", i == 0 ? "vertex" : "fragment", why);
            glDeleteShader(shader);  // a stage that does not compile is left out
        }
    }
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) MKLog(MK_LOG_ERROR, "Shader: a program did not link; what it draws stays blank");
    return program;
}

// Reads the locations of program `index` (0 or an unlinked program gives -1 throughout).
void CacheLocations(int index) {
    const GLuint p = gPrograms[index];
    for (int u = 0; u < MK_UNIFORM_COUNT; ++u)
        gLocations[index].uniforms[u] = p ? glGetUniformLocation(p, kUniformNames[u]) : -1;
    for (int a = 0; a < MK_ATTRIB_COUNT; ++a)
        gLocations[index].attribs[a] = p ? glGetAttribLocation(p, kAttribNames[a]) : -1;
}

template <int N>
int IndexOfName(const char* const (&names)[N], const char* name) {
    for (int i = 0; i < N; ++i)
        if (strcmp(names[i], name) == 0) return i;
    return -1;
}

void UploadMatrix(MKGfxUniform uniform, const float* columnMajor) {
    int loc = MKGfxUniformLocation(uniform);
    if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, columnMajor);
}

// Row-major Matrix4 to the column-major layout of the shaders.
void UploadMatrix4(MKGfxUniform uniform, const Matrix4& m) {
    float cm[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) cm[c * 4 + r] = m.m[r][c];
    UploadMatrix(uniform, cm);
}

// Look-at from `eye` toward `target`: rows right, up, back, times a
// translation by -eye. Vectors shorter than 1e-5 stay unnormalised.
Matrix4 LookAt(const Vector4& eye, const Vector4& target, const Vector4& upHint) {
    Vector4 back = eye - target;
    back.Normalize();
    Vector4 up = upHint;
    up.Normalize();
    Vector4 right = up.Cross(back);
    Matrix4 rot(right.x, right.y, right.z, 0.0f, up.x, up.y, up.z, 0.0f, back.x, back.y, back.z, 0.0f, 0.0f, 0.0f, 0.0f,
                1.0f);
    Matrix4 trans;
    trans.Identity();
    trans.m[0][3] = -eye.x;
    trans.m[1][3] = -eye.y;
    trans.m[2][3] = -eye.z;
    return rot * trans;
}

void SetUniform4(MKGfxUniform uniform, float a, float b, float c, float d) {
    int loc = MKGfxUniformLocation(uniform);
    if (loc >= 0) glUniform4f(loc, a, b, c, d);
}

}  // namespace

// ---- fatal reports ---------------------------------------------------------------

void MKHalt(int line, const char* func, const char* file, const char* message) {
    printf("HALT:\nLine: %d\nFunc: %s\nFile: %s\n", line, func, file);
    printf("%s", message);
    printf("\n");
    fflush(stdout);
    exit(1);
}

void MKAssertFail(const char* condition, int line, const char* func, const char* file) {
    printf("MK_ASSERT: %s\nLine: %d\nFunc: %s\nFile: %s\n", condition, line, func, file);
    fflush(stdout);
    // The player sees why the game is about to end (the line alone goes to a
    // console that is usually not there).
    PlatShowErrorBox("Program Error", "Program Must Exit!");
    exit(1);
}

void MKCheckGLError(int line, const char* func, const char* file) {
    bool any = false;
    for (GLenum err = glGetError(); err != GL_NO_ERROR; err = glGetError()) {
        any = true;
        printf("CHECK_GL_ERROR:\nLine: %d\nFunc: %s\nFile: %s\n", line, func, file);
        printf("Code: 0x%.8x\n", (unsigned)err);
        printf("Mesg: ");
        printf("\n");
    }
    if (any) {
        fflush(stdout);
        exit(1);
    }
}

// ---- internal helpers --------------------------------------------------------------

unsigned MKGfxCurrentProgram() { return gPrograms[gRenderMode]; }
unsigned MKGfxCurrentRenderMode() { return gRenderMode; }

int MKGfxUniformLocation(MKGfxUniform uniform) { return gLocations[gRenderMode].uniforms[uniform]; }
int MKGfxAttribLocation(MKGfxAttrib attrib) { return gLocations[gRenderMode].attribs[attrib]; }

bool MKGfxReadUniform(unsigned mode, MKGfxUniform uniform, float* out) {
    if (mode == MK_RENDER_MODE_NONE || mode > MK_RENDER_MODE_TEXTURE || !gPrograms[mode]) return false;
    const int loc = gLocations[mode].uniforms[uniform];
    if (loc < 0) return false;
    glGetUniformfv(gPrograms[mode], loc, out);
    return true;
}

int MKGfxUniformLocation(const char* name) {
    const int known = IndexOfName(kUniformNames, name);
    if (known >= 0) return MKGfxUniformLocation(static_cast<MKGfxUniform>(known));
    GLuint p = MKGfxCurrentProgram();
    return p ? glGetUniformLocation(p, name) : -1;
}

int MKGfxAttribLocation(const char* name) {
    const int known = IndexOfName(kAttribNames, name);
    if (known >= 0) return MKGfxAttribLocation(static_cast<MKGfxAttrib>(known));
    GLuint p = MKGfxCurrentProgram();
    return p ? glGetAttribLocation(p, name) : -1;
}

void MKGfxUploadView(float sx, float sy) {
    Matrix4 scale;
    scale.Identity();
    scale.m[0][0] = sx;
    scale.m[1][1] = sy;
    Matrix4 view =
        scale * LookAt(Vector4(gCamX, gCamY, 60.0f, 1.0f), Vector4(gCamX, gCamY, 0.0f, 1.0f), Vector4(0, 1, 0, 0));
    UploadMatrix4(MK_UNIFORM_V_MATRIX, view);
}

// ---- the core ------------------------------------------------------------------------

int MKGetWindowWidth(void) { return gWidth; }
int MKGetWindowHeight(void) { return gHeight; }

int MKGfxInit(int width, int height) {
    gWidth = width;
    gHeight = height;
    printf("Graphics: OpenGL\n");
    if (!PlatCreateGLContext()) return 0;
    GLenum glew = glewInit();
    if (glew != GLEW_OK) {
        MKLog(MK_LOG_ERROR, "GLEW: %s", (const char*)glewGetErrorString(glew));
        MKHalt(__LINE__, __func__, __FILE__, "Mesg: fail to initialize GLEW!!");
    }
    if (!GLEW_VERSION_2_0) MKHalt(__LINE__, __func__, __FILE__, "Mesg: OpenGL 2.0 is not supported!!");
    gGLReady = true;
    gTargetSupported = GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object;
    gRequestedScale = gFrameScale = 1.0f;
    gDrawingToTarget = false;
    gSurface = Surface{0, 0, width, height};
    while (glGetError() != GL_NO_ERROR) {}  // the loader may leave a harmless error behind
    gCamX = gCamY = 0.0f;
    UpdateVisibleRect();
    gPrograms[0] = 0;
    gPrograms[1] = BuildProgram(kColorVertex, kColorFragment);
    gPrograms[2] = BuildProgram(kTextureVertex, kTextureFragment);
    gPrograms[3] = BuildProgram(kTextureVertex, kSpriteFragment);
    gPrograms[4] = BuildProgram(kBatchVertex, BatchFragment(true).c_str());
    gPrograms[5] = BuildProgram(kBatchVertex, BatchFragment(false).c_str());
    for (int i = 0; i < kProgramCount; ++i) CacheLocations(i);
    if (gRenderMode != MK_RENDER_MODE_COLOR) {
        glUseProgram(gPrograms[1]);
        gRenderMode = MK_RENDER_MODE_COLOR;
        SetProjectionAndViewMatrices();
    }
    MKGfxSetTintColor(1.0f, 1.0f, 1.0f, 1.0f);
    MKGfxSetTransparency(1.0f);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    MK_CHECK_GL("MKGfxInit");
    return 1;
}

void MKGfxExit(void) {
    // After a start that failed (no display, no context) there is nothing to
    // release, and the GL entry points are not even loaded.
    if (!gGLReady) {
        PlatDestroyGLContext();
        return;
    }
    MKGfxReleaseFonts();
    if (gTargetSupported) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    FreeTarget();
    gDrawingToTarget = false;
    if (gPresentProgram) {
        GLuint shaders[2];
        GLsizei count = 0;
        glGetAttachedShaders(gPresentProgram, 2, &count, shaders);
        for (GLsizei s = 0; s < count; ++s) glDeleteShader(shaders[s]);
        glDeleteProgram(gPresentProgram);
        gPresentProgram = 0;
    }
    for (int i = 0; i < kProgramCount; ++i) {
        if (!gPrograms[i]) continue;
        GLuint shaders[3];
        GLsizei count = 0;
        glGetAttachedShaders(gPrograms[i], 3, &count, shaders);
        for (GLsizei s = 0; s < count; ++s) glDeleteShader(shaders[s]);
        glDeleteProgram(gPrograms[i]);
        gPrograms[i] = 0;
        CacheLocations(i);
        MK_CHECK_GL("Shader::Destroy");
    }
    glUseProgram(0);
    gRenderMode = 0;
    gGLReady = false;
    PlatDestroyGLContext();
}

void MKGfxSetBlank(int on) { gBlank = on != 0; }

void MKGfxStart(void) {
    if (gBlank) return;
    // The scale asked for is taken here, for the whole frame.
    gFrameScale = gTargetSupported ? gRequestedScale : 1.0f;
    if (gFrameScale < 1.0f) {
        const Surface picture = PictureSurface();
        const int w = (int)lroundf((float)picture.width * gFrameScale);
        const int h = (int)lroundf((float)picture.height * gFrameScale);
        if (!EnsureTarget(w < 1 ? 1 : w, h < 1 ? 1 : h)) gFrameScale = 1.0f;
    }
    if (gFrameScale < 1.0f) {
        glBindFramebuffer(GL_FRAMEBUFFER, gTargetFbo);
        gDrawingToTarget = true;
        gSurface = Surface{0, 0, gTargetWidth, gTargetHeight};
        gScissored = false;
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, gTargetWidth, gTargetHeight);
    } else {
        // Back at full size the target's memory goes.
        if (gTargetFbo) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            FreeTarget();
        }
        UseWindow(true);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void MKGfxEnd(void) {
    MKGfxBatchFlush();
    gPresentTimes.start = PlatGetRealSeconds();
    if (gBlank) {
        gPresentTimes.finished = gPresentTimes.swapped = gPresentTimes.start;
        return;
    }
    MK_CHECK_GL("MKGfxEnd");
    glUseProgram(0);
    gRenderMode = 0;
    MK_CHECK_GL("MKGfxEnd");
    if (gDrawingToTarget) PresentTarget();
    glFinish();
    gPresentTimes.finished = PlatGetRealSeconds();
    int cw = 0, ch = 0;
    MKSysGetClientSize(&cw, &ch);
    PlatCaptureIfRequested(cw, ch);
    PlatSwapBuffers();
    gPresentTimes.swapped = PlatGetRealSeconds();
}

void MKGfxSetRenderScale(float scale) {
    if (!(scale >= 0.25f)) scale = 0.25f;  // NaN too
    gRequestedScale = scale > 1.0f ? 1.0f : scale;
}

float MKGfxGetRenderScale(void) { return gFrameScale; }

void MKGfxGetPixelScale(float* sx, float* sy) {
    *sx = gWidth > 0 ? (float)gSurface.width / (float)gWidth : 1.0f;
    *sy = gHeight > 0 ? (float)gSurface.height / (float)gHeight : 1.0f;
}

void MKGfxFinishScaled(void) {
    if (!gDrawingToTarget) return;
    MKGfxBatchFlush();
    PresentTarget();
    if (gRenderMode != MK_RENDER_MODE_NONE) SetProjectionAndViewMatrices();
}

void MKGfxGetTargetSize(int* width, int* height) {
    *width = gSurface.width;
    *height = gSurface.height;
}

const MKGfxPresentTimes& MKGfxLastPresentTimes() { return gPresentTimes; }

void MKGfxReset(void) { MKGfxMeshClearBuild(); }

void MKGfxSetBackgroundColor(float r, float g, float b) { glClearColor(r, g, b, 1.0f); }

void MKGfxFill(float r, float g, float b) {
    MKGfxBatchFlush();
    GLfloat background[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, background);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(background[0], background[1], background[2], background[3]);
}

void MKGfxSetRenderMode(unsigned mode) {
    if (mode > MK_RENDER_MODE_BATCH_SPRITE || mode == gRenderMode) return;
    MKGfxBatchFlush();
    gRenderMode = mode;
    glUseProgram(gPrograms[mode]);
    if (mode != MK_RENDER_MODE_NONE) SetProjectionAndViewMatrices();
}

void MKGfxSetBlendMode(unsigned mode) {
    MKGfxBatchFlush();
    switch (mode) {
        case MK_BLEND_MODE_NONE: glDisable(GL_BLEND); break;
        case MK_BLEND_MODE_BLEND:
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case MK_BLEND_MODE_ADD:
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            break;
        default: break;
    }
}

float MKGfxGetWinMinX(void) { return gMKWinMinX; }
float MKGfxGetWinMaxX(void) { return gMKWinMaxX; }
float MKGfxGetWinMinY(void) { return gMKWinMinY; }
float MKGfxGetWinMaxY(void) { return gMKWinMaxY; }

void MKGfxSetCamPosition(float x, float y) {
    gCamX = x;
    gCamY = y;
    UpdateVisibleRect();
}

void MKGfxGetCamPosition(float* x, float* y) {
    *x = gCamX;
    *y = gCamY;
}

void SetProjectionAndViewMatrices(void) {
    // The surface drawn to (the picture, or the off-screen target) holds
    // wpx x hpx pixels: each world unit covers sx x sy of them.
    const int wpx = gSurface.width, hpx = gSurface.height;
    float sx = 1.0f, sy = 1.0f;
    MKGfxGetPixelScale(&sx, &sy);
    // Orthographic box of wpx x hpx pixels around the eye, near 1, far 1000.
    const float proj[16] = {2.0f / wpx, 0, 0, 0, 0, 2.0f / hpx, 0, 0, 0, 0, -0.002002002f, 0, 0, 0, -1.002002f, 1};
    UploadMatrix(MK_UNIFORM_P_MATRIX, proj);
    glViewport(gSurface.x, gSurface.y, wpx, hpx);
    MK_CHECK_GL("SetProjectionAndViewMatrices");
    MKGfxUploadView(sx, sy);
    MK_CHECK_GL("SetProjectionAndViewMatrices");
}

void MKGfxSetPosition(float x, float y) {
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, 0, 1};
    UploadMatrix(MK_UNIFORM_WORLD_MATRIX, m);
}

void MKGfxSetTransform(const MKMtx33* t) {
    const float(*a)[3] = t->m;
    const float m[16] = {a[0][0], a[1][0], 0, 0, a[0][1], a[1][1], 0, 0, 0, 0, 1, 0, a[0][2], a[1][2], 0, 1};
    UploadMatrix(MK_UNIFORM_WORLD_MATRIX, m);
}

void MKGfxSetTransform3D(const float* rowMajor) {
    float m[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[c * 4 + r] = rowMajor[r * 4 + c];
    UploadMatrix(MK_UNIFORM_WORLD_MATRIX, m);
}

void MKGfxSetTransparency(float alpha) {
    int loc = MKGfxUniformLocation(MK_UNIFORM_TRANSPARENCY);
    if (loc >= 0) glUniform1f(loc, alpha);
}

void MKGfxSetBlendColor(float r, float g, float b, float a) {
    SetUniform4(MK_UNIFORM_BLEND_COLOR, r, g, b, a);
    MK_CHECK_GL("MKGfxSetBlendColor");
}

void MKGfxSetTintColor(float r, float g, float b, float a) { SetUniform4(MK_UNIFORM_TINT_COLOR, r, g, b, a); }

void SetVSync(bool on) { PlatSetSwapInterval(on ? 1 : 0); }
