/*
 * Declares a table of GL ES function pointers that takes the place of linking to a GL library. One
 * macro list produces both the fields of the struct and the lookups in GlApi::Load(), so the two
 * cannot drift apart. Load() has to succeed before anything is called through the shared gl
 * object, since the pointers start out null. It fills a local table and copies it over the shared
 * one only when each entry was found, so a failed load leaves the previous pointers as they were.
 */
#pragma once

// The GL ES 3.0 entry points the engine uses, loaded at run time from the context (no link
// dependency on a GL library). Call them as gl.Clear(...), gl.DrawElements(...), ...
#ifndef GL_GLES_PROTOTYPES
#define GL_GLES_PROTOTYPES 0
#endif
#include <GLES3/gl3.h>

namespace engine {

// Each row pairs a function pointer type from gl3.h with the function's name minus its gl prefix;
// the header declares those types even with GL_GLES_PROTOTYPES at 0. The argument X is a macro
// taking that pair, expanded once per row: PB_GL_DECLARE turns the Clear row into a field,
// PB_GL_LOAD turns it into a lookup of "glClear". A new entry point needs just one row here, but
// it then becomes required, because Load() fails on a name it cannot find. Rows before the last
// must end in a backslash or the macro stops early.
#define PB_GL_FUNCTIONS(X)                                              \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                            \
    X(PFNGLATTACHSHADERPROC, AttachShader)                              \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                  \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                  \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                        \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                      \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                        \
    X(PFNGLBLENDEQUATIONSEPARATEPROC, BlendEquationSeparate)            \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                    \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                        \
    X(PFNGLBUFFERDATAPROC, BufferData)                                  \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                            \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)          \
    X(PFNGLCLEARPROC, Clear)                                            \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                  \
    X(PFNGLCLEARDEPTHFPROC, ClearDepthf)                                \
    X(PFNGLCLEARSTENCILPROC, ClearStencil)                              \
    X(PFNGLCOLORMASKPROC, ColorMask)                                    \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                            \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                            \
    X(PFNGLCREATESHADERPROC, CreateShader)                              \
    X(PFNGLCULLFACEPROC, CullFace)                                      \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                            \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                  \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                            \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                \
    X(PFNGLDELETESHADERPROC, DeleteShader)                              \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                          \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                  \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                    \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                    \
    X(PFNGLDISABLEPROC, Disable)                                        \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)      \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                  \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                              \
    X(PFNGLENABLEPROC, Enable)                                          \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)        \
    X(PFNGLFINISHPROC, Finish)                                          \
    X(PFNGLFLUSHPROC, Flush)                                            \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)        \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)              \
    X(PFNGLFRONTFACEPROC, FrontFace)                                    \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                  \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                          \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                        \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                      \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                        \
    X(PFNGLGETACTIVEUNIFORMPROC, GetActiveUniform)                      \
    X(PFNGLGETERRORPROC, GetError)                                      \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                    \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                              \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                      \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                \
    X(PFNGLGETSTRINGPROC, GetString)                                    \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                  \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                \
    X(PFNGLREADBUFFERPROC, ReadBuffer)                                  \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                  \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                \
    X(PFNGLSCISSORPROC, Scissor)                                        \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                              \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                  \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                            \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                            \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                    \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                    \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                    \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                    \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                  \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                      \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                  \
    X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                          \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                \
    X(PFNGLVIEWPORTPROC, Viewport)

// A plain copyable set of pointers, which lets Load() build one on the side and assign it in one
// step. Calls such as gl.Clear(...) go through a pointer field, so making one while the field is
// still null is undefined behaviour.
struct GlApi {
// Turns the DrawArrays row into "PFNGLDRAWARRAYSPROC DrawArrays = nullptr;". The null default is
// what loaded() relies on. This helper is undefined right after use, while PB_GL_FUNCTIONS stays
// defined because GlApi.cpp expands it again.
#define PB_GL_DECLARE(type, name) type name = nullptr;
    PB_GL_FUNCTIONS(PB_GL_DECLARE)
#undef PB_GL_DECLARE

    // Fills every entry from the loader ("gl" + name); false (and the first missing name) when
    // one is absent, in which case the context is not usable.
    bool Load(void* (*getProcAddress)(const char*), const char** missing = nullptr);
    // Testing one pointer is enough because Load() assigns the table as a whole, so Clear is set
    // together with the rest. After a failed second load this still returns true, as the earlier
    // pointers remain.
    bool loaded() const { return Clear != nullptr; }
};

// The single table shared by the program, defined in GlApi.cpp. Loading it again replaces the
// pointers for all its users.
extern GlApi gl;

}  // namespace engine
