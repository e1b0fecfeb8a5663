/*
 * Wraps the GL calls for compiling programs, filling textures and buffers, and binding a picture's
 * planes. buildProgram compiles through buildShader and reports failure as 0, the same value that
 * GlName treats as empty, so a result can go straight into an owner. Most steps are followed by
 * checkGlError, which only logs; callers learn of failure from return values alone. The helpers
 * change the context's bindings, active unit and unpack alignment, and mostly leave them changed.
 */
#include "GlHelpers.h"

#include "engine/platform/PlatLog.h"

#include <string>

namespace gles {

void checkGlError(const char* operation) {
    // GL can hold several error flags and each glGetError clears one, so it is asked until none is
    // left. An error raised earlier and not yet read is logged under this operation's name.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        PlatLogPrintVerbose("[VideoRender] checkGlError, error::after %s glError (0x%x)\n", operation, error);
}

namespace {

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    (isProgram ? glGetProgramiv : glGetShaderiv)(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminator and is 0 when there is no log; at least one zero
    // byte keeps the result printable. The string holds that terminator too, so use it through
    // c_str().
    std::string text(static_cast<size_t>(std::max(length, 1)), '\0');
    (isProgram ? glGetProgramInfoLog : glGetShaderInfoLog)(object, length, nullptr, text.data());
    return text;
}

} // namespace

// The caller owns the returned shader and has to delete it.
GLuint buildShader(const char* source, GLenum type) {
    const GLuint shader = glCreateShader(type);
    checkGlError("glCreateShader");
    if (shader == 0)
        return 0;
    glShaderSource(shader, 1, &source, nullptr);
    checkGlError("glShaderSource");
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    checkGlError("glGetShaderiv");
    if (compiled == 0) {
        PlatLogPrint("[VideoRender] buildShader, error::Could not compile shader %d:\n%s\n", type,
                     infoLog(shader, false).c_str());
        glDeleteShader(shader);
        return 0;
    }
    PlatLogPrintVerbose("[VideoRender] buildProgram, buildShader() out, shaderHandle = %u.\r\n", shader);
    return shader;
}

GLuint buildProgram(const char* vertexSource, const char* fragmentSource) {
    PlatLogPrintVerbose("[VideoRender] buildProgram, buildProgram() in\r\n");
    // Either may be 0 after a compile error. Attaching 0 only raises a GL error; the link then
    // fails for want of a shader, and the result is 0.
    const GLuint vertexShader = buildShader(vertexSource, GL_VERTEX_SHADER);
    const GLuint fragmentShader = buildShader(fragmentSource, GL_FRAGMENT_SHADER);
    GLuint program = glCreateProgram();
    if (program != 0) {
        glAttachShader(program, vertexShader);
        checkGlError("glAttachShader, vertexShader");
        glAttachShader(program, fragmentShader);
        checkGlError("glAttachShader fragmentShader");
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE) {
            PlatLogPrint("[VideoRender] buildProgram, error::Could not link program:\n%s\n",
                         infoLog(program, true).c_str());
            glDeleteProgram(program);
            program = 0;
        }
    }
    // A shader still attached to a linked program is only marked here, and GL frees it together
    // with the program.
    for (const GLuint shader : {vertexShader, fragmentShader})
        if (shader != 0)
            glDeleteShader(shader);
    PlatLogPrintVerbose("[VideoRender] buildProgram, buildProgram() end\r\n");
    return program;
}

// specifiedSize is the caller's record of the storage this texture has. Keep one per texture,
// starting with a size no picture has, or the first upload would refill storage that does not
// exist. Null data leaves both texture and record alone.
void uploadPlane(GLuint texture, const uint8_t* data, int width, int height, std::array<int, 2>& specifiedSize) {
    if (!data) {
        PlatLogPrint("[VideoRender]bindTexture, data buffer error.\r\n");
        return;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    checkGlError("glBindTexture");
    // Planes arrive with rows exactly as wide as the picture, of any width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A first 1920 by 1080 plane allocates storage and later ones of that size reuse it; a change
    // to 1280 by 720 allocates again. Filters and wrapping belong to the texture object, so
    // setting them along with the storage is enough.
    if (specifiedSize != std::array{width, height}) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, width, height, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, data);
        checkGlError("glTexImage2D");
        for (const auto& [parameter, value] : {std::pair{GL_TEXTURE_MIN_FILTER, GL_LINEAR},
                                               {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
                                               {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE},
                                               {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE}}) {
            glTexParameteri(GL_TEXTURE_2D, parameter, value);
            checkGlError("glTexParameteri");
        }
        specifiedSize = {width, height};
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_LUMINANCE, GL_UNSIGNED_BYTE, data);
        checkGlError("glTexSubImage2D");
    }
}

// These three give the GL delete calls the one signature that GlName takes as its template
// argument.
void deleteProgram(GLuint name) {
    glDeleteProgram(name);
}

void deleteBuffer(GLuint name) {
    glDeleteBuffers(1, &name);
}

void deleteTexture(GLuint name) {
    glDeleteTextures(1, &name);
}

// Only reserves a name; the texture has no storage until its first upload.
Texture makeTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    return Texture(name);
}

Buffer makeVertexBuffer(std::span<const float> floats) {
    GLuint name = 0;
    glGenBuffers(1, &name);
    glBindBuffer(GL_ARRAY_BUFFER, name);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(floats.size_bytes()), floats.data(), GL_STATIC_DRAW);
    // With a buffer left bound, glVertexAttribPointer would take client pointers, such as
    // FaceOverlay's arrays, for offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return Buffer(name);
}

// The program must already be current, because glUniform1i writes to the current one whatever
// program is passed here. Unit 2 is left active, so later code that binds a texture has to select
// its own unit.
void bindPlanes(GLuint program, const PlaneTextures& planes, const char* const (&samplers)[3]) {
    for (int unit = 0; unit < 3; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, planes[unit]);
        glUniform1i(glGetUniformLocation(program, samplers[unit]), unit);
    }
}

void bindPlanes(GLuint program, const PlaneTextures& planes) {
    bindPlanes(program, planes, {"tex_y", "tex_u", "tex_v"});
}

} // namespace gles
