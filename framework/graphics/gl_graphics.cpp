// The OpenGL backend of gxtkGraphics: fixed-function pipeline, client-side
// vertex arrays pointing at the device's vertex buffer.
#include <GL/gl.h>

#include <cstring>
#include <utility>
#include <vector>

#include "framework/graphics/graphics_device.h"

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

namespace {

class GlSurface : public gxtkSurface {
public:
    ~GlSurface() override { DeleteTexture(); }
    void Discard() override {
        DeleteTexture();
        gxtkSurface::Discard();
    }

    // Binds the texture, making it first when it belongs to no or an older context.
    void Bind() {
        const int current = GraphicsSequence();
        if (current == 0) return;  // no window, no context
        if (seq == current) {
            glBindTexture(GL_TEXTURE_2D, texture);
            return;
        }
        seq = current;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

        while (glGetError() != GL_NO_ERROR) {
        }
        int texWidth = width, texHeight = height;
        glTexImage2D(GL_TEXTURE_2D, 0, format, texWidth, texHeight, 0, format, GL_UNSIGNED_BYTE,
                     nullptr);
        if (glGetError() != GL_NO_ERROR) {
            // Drivers without non-power-of-two textures: the image sits top-left.
            texWidth = 1;
            while (texWidth < width) texWidth *= 2;
            texHeight = 1;
            while (texHeight < height) texHeight *= 2;
            glTexImage2D(GL_TEXTURE_2D, 0, format, texWidth, texHeight, 0, format,
                         GL_UNSIGNED_BYTE, nullptr);
        }
        uscale = 1.0f / texWidth;
        vscale = 1.0f / texHeight;
        if (pixels) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE,
                            pixels);
        }
    }

private:
    void DeleteTexture() {
        // A texture of an earlier context died with it.
        if (seq != -1 && seq == GraphicsSequence()) glDeleteTextures(1, &texture);
        seq = -1;
        texture = 0;
    }
};

// One frame as the device was asked to draw it: what it would send to OpenGL,
// kept until the frame ends so that it can be compared with the frame before.
struct FrameRecord {
    struct Command {
        enum Op { kClear, kBlend, kScissor, kBatch } op;
        float clear[3];
        int args[4];  // blend; scissor x, y, w, h; batch kind, first vertex, count
        gxtkSurface* surface;
        int surfaceSeq;

        bool operator==(const Command& o) const {
            return op == o.op && std::memcmp(clear, o.clear, sizeof clear) == 0 &&
                   std::memcmp(args, o.args, sizeof args) == 0 && surface == o.surface &&
                   surfaceSeq == o.surfaceSeq;
        }
    };

    std::vector<Command> commands;
    std::vector<GraphicsVertex> vertices;
    int size[4] = {};  // client and framebuffer sizes
    int graphicsSeq = -1;
    int repaintSerial = -1;

    void Clear() {
        commands.clear();
        vertices.clear();
    }
    bool Same(const FrameRecord& o) const {
        return commands == o.commands && std::memcmp(size, o.size, sizeof size) == 0 &&
               graphicsSeq == o.graphicsSeq && repaintSerial == o.repaintSerial &&
               vertices.size() == o.vertices.size() &&
               std::memcmp(vertices.data(), o.vertices.data(),
                           vertices.size() * sizeof(GraphicsVertex)) == 0;
    }
};

class GlGraphics : public gxtkGraphics {
public:
    GlGraphics(std::function<void(int*, int*)> clientSize, std::function<void()> swapBuffers,
               std::function<void(int*, int*)> framebufferSize)
        : clientSize_(std::move(clientSize)),
          swapBuffers_(std::move(swapBuffers)),
          framebufferSize_(std::move(framebufferSize)) {
        ReadSize();
    }

    int BeginRender() override {
        ReadSize();
        frame_.Clear();
        frame_.graphicsSeq = GraphicsSequence();
        frame_.repaintSerial = RepaintSerial();
        const int size[4] = {width_, height_, fbWidth_, fbHeight_};
        std::memcpy(frame_.size, size, sizeof size);
        return gxtkGraphics::BeginRender();
    }

    void EndRender() override {
        gxtkGraphics::EndRender();
        // An idle screen draws the same frame over and over: sending it again
        // would only keep the processor busy.
        if (frame_.Same(shown_)) return;
        Replay(frame_);
        if (swapBuffers_) swapBuffers_();
        std::swap(shown_, frame_);
    }

    gxtkSurface* LoadSurface(const String& path) override {
        gxtkSurface* surface = gxtkGraphics::LoadSurface(path);
        if (surface) static_cast<GlSurface*>(surface)->Bind();
        return surface;
    }

    int Cls(float r, float g, float b) override {
        gxtkGraphics::Cls(r, g, b);
        Add({FrameRecord::Command::kClear, {r, g, b}, {}, nullptr, 0});
        return 0;
    }

    int SetBlend(int blend) override {
        gxtkGraphics::SetBlend(blend);
        Add({FrameRecord::Command::kBlend, {}, {blend, 0, 0, 0}, nullptr, 0});
        return 0;
    }

    int SetScissor(int x, int y, int w, int h) override {
        gxtkGraphics::SetScissor(x, y, w, h);
        Add({FrameRecord::Command::kScissor, {}, {x, y, w, h}, nullptr, 0});
        return 0;
    }

protected:
    gxtkSurface* NewSurface() override { return new GlSurface(); }

    void DrawBatch(int kind, gxtkSurface* surface, const GraphicsVertex* v, int count) override {
        const int first = static_cast<int>(frame_.vertices.size());
        frame_.vertices.insert(frame_.vertices.end(), v, v + count);
        Add({FrameRecord::Command::kBatch, {}, {kind, first, count, 0}, surface,
             surface ? surface->seq : 0});
    }

private:
    void Add(const FrameRecord::Command& c) { frame_.commands.push_back(c); }

    void Replay(const FrameRecord& f) {
        glViewport(0, 0, fbWidth_, fbHeight_);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, width_, height_, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_SCISSOR_TEST);
        for (const FrameRecord::Command& c : f.commands) {
            switch (c.op) {
            case FrameRecord::Command::kClear:
                glClearColor(c.clear[0] / 255.0f, c.clear[1] / 255.0f, c.clear[2] / 255.0f, 1);
                glClear(GL_COLOR_BUFFER_BIT);
                break;
            case FrameRecord::Command::kBlend:
                glBlendFunc(GL_ONE, c.args[0] == 1 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
                break;
            case FrameRecord::Command::kScissor:
                Scissor(c.args[0], c.args[1], c.args[2], c.args[3]);
                break;
            case FrameRecord::Command::kBatch:
                Draw(c.args[0], c.surface, &f.vertices[static_cast<size_t>(c.args[1])], c.args[2]);
                break;
            }
        }
    }

    void Scissor(int x, int y, int w, int h) {
        if (x == 0 && y == 0 && w == width_ && h == height_) {
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        glEnable(GL_SCISSOR_TEST);
        // Screen coordinates to framebuffer pixels, bottom-up.
        const double sx = width_ > 0 ? static_cast<double>(fbWidth_) / width_ : 1.0;
        const double sy = height_ > 0 ? static_cast<double>(fbHeight_) / height_ : 1.0;
        glScissor(static_cast<GLint>(x * sx), static_cast<GLint>((height_ - y - h) * sy),
                  static_cast<GLsizei>(w * sx), static_cast<GLsizei>(h * sy));
    }

    void Draw(int kind, gxtkSurface* surface, const GraphicsVertex* v, int count) {
        const GLsizei stride = sizeof(GraphicsVertex);
        glVertexPointer(2, GL_FLOAT, stride, &v[0].x);
        glTexCoordPointer(2, GL_FLOAT, stride, &v[0].u);
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, &v[0].color);
        if (surface) {
            glEnable(GL_TEXTURE_2D);
            static_cast<GlSurface*>(surface)->Bind();
        }
        switch (kind) {
        case kPoints: glDrawArrays(GL_POINTS, 0, count); break;
        case kLines: glDrawArrays(GL_LINES, 0, count); break;
        case kTriangles: glDrawArrays(GL_TRIANGLES, 0, count); break;
        case kQuads:
            glDrawElements(GL_TRIANGLES, count / 4 * 6, GL_UNSIGNED_SHORT, quadIndices_);
            break;
        default:
            for (int first = 0; first + kind <= count; first += kind) {
                glDrawArrays(GL_TRIANGLE_FAN, first, kind);
            }
            break;
        }
        if (surface) glDisable(GL_TEXTURE_2D);
    }

    void ReadSize() {
        if (clientSize_) clientSize_(&width_, &height_);
        fbWidth_ = width_;
        fbHeight_ = height_;
        if (framebufferSize_) framebufferSize_(&fbWidth_, &fbHeight_);
    }

    std::function<void(int*, int*)> clientSize_;
    std::function<void()> swapBuffers_;
    std::function<void(int*, int*)> framebufferSize_;
    int fbWidth_ = 0, fbHeight_ = 0;
    FrameRecord frame_, shown_;
};

}  // namespace

gxtkGraphics* NewGlGraphics(std::function<void(int*, int*)> clientSize,
                            std::function<void()> swapBuffers,
                            std::function<void(int*, int*)> framebufferSize) {
    return new GlGraphics(std::move(clientSize), std::move(swapBuffers),
                          std::move(framebufferSize));
}
