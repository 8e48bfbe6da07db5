// The OpenGL backend of gxtkGraphics: fixed-function pipeline, client-side
// vertex arrays pointing at the device's vertex buffer.
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "framework/graphics/graphics_device.h"
#include "framework/graphics/scaled_view.h"

#ifndef GL_CLAMP_TO_EDGE
// Some gl.h headers stop short of this token, which texture wrapping needs.
#define GL_CLAMP_TO_EDGE 0x812F
#endif

namespace {

// A surface whose OpenGL texture is made lazily in Bind and tagged in seq with the graphics
// sequence of the context that made it. A seq of -1 means no texture.
class GlSurface : public gxtkSurface {
public:
    ~GlSurface() override { DeleteTexture(); }
    // The texture is released before the base class discards the surface. DeleteTexture only calls
    // OpenGL when the texture belongs to the live context.
    void Discard() override {
        DeleteTexture();
        gxtkSurface::Discard();
    }

    // Binds the texture, making it first when it belongs to no or an older context.
    void Bind() {
        // A sequence of 0 means there is no context. A seq that differs means the texture is
        // missing or died with an older context, so it is made again and the pixels are uploaded
        // anew.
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

        // Earlier errors are drained so that the check after glTexImage2D sees only that call's
        // result.
        while (glGetError() != GL_NO_ERROR) {
        }
        int texWidth = width, texHeight = height;
        glTexImage2D(GL_TEXTURE_2D, 0, format, texWidth, texHeight, 0, format, GL_UNSIGNED_BYTE,
                     nullptr);
        // A 300 x 100 image falls back to a 512 x 128 texture, with the image in its top-left
        // corner.
        if (glGetError() != GL_NO_ERROR) {
            // Drivers without non-power-of-two textures: the image sits top-left.
            texWidth = 1;
            while (texWidth < width) texWidth *= 2;
            texHeight = 1;
            while (texHeight < height) texHeight *= 2;
            glTexImage2D(GL_TEXTURE_2D, 0, format, texWidth, texHeight, 0, format,
                         GL_UNSIGNED_BYTE, nullptr);
        }
        // A pixel coordinate times these gives a texture coordinate. With the 512-wide fallback,
        // uscale is 1/512, so pixel 300 maps to about 0.586 rather than 1.
        uscale = 1.0f / texWidth;
        vscale = 1.0f / texHeight;
        if (pixels) {
            // Rows of the upload are packed tightly. An RGB row 5 pixels wide is 15 bytes, which
            // the default 4-byte alignment would misread.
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
    // One state change or draw as recorded. Fields a command does not use are zero-initialised by
    // its braces, so the byte comparison in operator== compares only meaningful values.
    struct Command {
        enum Op { kClear, kBlend, kScissor, kBatch } op;
        float clear[3];
        int args[4];  // blend; scissor x, y, w, h; batch kind, first vertex, count
        gxtkSurface* surface;
        // The surface's texture sequence when recorded. A surface whose texture was made again
        // under a new context makes the command differ even though the pointer is the same.
        int surfaceSeq;

        bool operator==(const Command& o) const {
            return op == o.op && std::memcmp(clear, o.clear, sizeof clear) == 0 &&
                   std::memcmp(args, o.args, sizeof args) == 0 && surface == o.surface &&
                   surfaceSeq == o.surfaceSeq;
        }
    };

    // The vertices of every batch in the frame, back to back. A batch command holds its first
    // index and count into this array.
    std::vector<Command> commands;
    std::vector<GraphicsVertex> vertices;
    int size[2] = {};  // picture size
    int graphicsSeq = -1;

    void Clear() {
        commands.clear();
        vertices.clear();
    }
    // Two frames are the same when their commands, picture size and context match and every vertex
    // byte is equal.
    bool Same(const FrameRecord& o) const {
        return commands == o.commands && std::memcmp(size, o.size, sizeof size) == 0 &&
               graphicsSeq == o.graphicsSeq && vertices.size() == o.vertices.size() &&
               std::memcmp(vertices.data(), o.vertices.data(),
                           vertices.size() * sizeof(GraphicsVertex)) == 0;
    }
};

// What the window shows the picture on: when any of it changes, the picture is
// shown again.
struct PresentState {
    // The initial -1 values never match a real state, so the first frame is always presented.
    int framebuffer[2] = {-1, -1};
    int repaintSerial = -1;
    int graphicsSeq = -1;
    bool operator==(const PresentState& o) const {
        return framebuffer[0] == o.framebuffer[0] && framebuffer[1] == o.framebuffer[1] &&
               repaintSerial == o.repaintSerial && graphicsSeq == o.graphicsSeq;
    }
    bool operator!=(const PresentState& o) const { return !(*this == o); }
};

// The framebuffer-object functions of OpenGL 3.0 (or ARB_framebuffer_object).
struct FramebufferFunctions {
    PFNGLGENFRAMEBUFFERSPROC gen = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bind = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC texture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC status = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blit = nullptr;

    // Support is judged before any lookup. The version string starts with the major number, so
    // atoi gives 3 for "3.3 ..." and 2 for "2.1 ...". The extension list is the second chance.
    // Returns true only when all five entry points are found.
    bool Load(const std::function<void*(const char*)>& proc) {
        if (!proc) return false;
        // An entry point can be found for a function the context does not have.
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        const bool supported = (version && std::atoi(version) >= 3) ||
                               (extensions && std::strstr(extensions, "GL_ARB_framebuffer_object"));
        if (!supported) return false;
        gen = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(proc("glGenFramebuffers"));
        bind = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(proc("glBindFramebuffer"));
        texture2D = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(proc("glFramebufferTexture2D"));
        status = reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(proc("glCheckFramebufferStatus"));
        blit = reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(proc("glBlitFramebuffer"));
        return gen && bind && texture2D && status && blit;
    }
};

// Records each frame between BeginRender and EndRender into frame_ instead of drawing it at once.
// On EndRender it either skips the frame, presents the kept frame shown_ again, or swaps in the
// new frame and presents it.
class GlGraphics : public gxtkGraphics {
public:
    GlGraphics(std::function<void(int*, int*)> pictureSize, std::function<void()> swapBuffers,
               std::function<void(int*, int*)> framebufferSize,
               std::function<void*(const char*)> procAddress)
        : pictureSize_(std::move(pictureSize)),
          swapBuffers_(std::move(swapBuffers)),
          framebufferSize_(std::move(framebufferSize)),
          procAddress_(std::move(procAddress)) {
        // Sizes are read here so that they are known before the first BeginRender.
        ReadSize();
    }

    int BeginRender() override {
        ReadSize();
        frame_.Clear();
        // The record is stamped with its context and picture size, so a frame drawn under another
        // context or size never compares equal to the one shown.
        frame_.graphicsSeq = GraphicsSequence();
        frame_.size[0] = width_;
        frame_.size[1] = height_;
        return gxtkGraphics::BeginRender();
    }

    void EndRender() override {
        gxtkGraphics::EndRender();
        // An idle screen draws the same frame over and over: sending it again
        // would only keep the processor busy.
        const bool same = hasShown_ && frame_.Same(shown_);
        // The same frame on an unchanged window does nothing. The same frame after a resize, a
        // repaint request or a new context is presented again without being swapped in.
        if (same && CurrentPresentState() == presented_) return;
        if (!same) {
            // The swap leaves the old frame in frame_, which the next BeginRender clears. The
            // offscreen copy no longer matches the new frame and must be redrawn.
            std::swap(shown_, frame_);
            hasShown_ = true;
            offscreenHoldsShown_ = false;
        }
        Present();
    }

    bool ShowAgain() override {
        ReadSize();
        // Nothing can be shown again when no frame was shown yet, or when it belongs to another
        // context or picture size. The caller must then draw a new frame.
        if (!hasShown_ || shown_.graphicsSeq != GraphicsSequence() || shown_.size[0] != width_ ||
            shown_.size[1] != height_) {
            return false;
        }
        if (CurrentPresentState() != presented_) Present();
        return true;
    }

    gxtkSurface* LoadSurface(const String& path) override {
        gxtkSurface* surface = gxtkGraphics::LoadSurface(path);
        // Binding at once makes and uploads the texture at load time instead of at its first draw.
        // The cast relies on NewSurface making every surface a GlSurface.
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

    // The vertices are copied, so the record stays valid whatever the caller does with its own
    // buffer. A batch of 4 after 8 recorded vertices is stored with first 8 and count 4.
    void DrawBatch(int kind, gxtkSurface* surface, const GraphicsVertex* v, int count) override {
        const int first = static_cast<int>(frame_.vertices.size());
        frame_.vertices.insert(frame_.vertices.end(), v, v + count);
        Add({FrameRecord::Command::kBatch, {}, {kind, first, count, 0}, surface,
             surface ? surface->seq : 0});
    }

private:
    // Where the picture's pixels go: the lower-left corner of its area in OpenGL's
    // bottom-up pixels and the size of one picture pixel.
    struct Target {
        int x, y, scale;
    };

    void Add(const FrameRecord::Command& c) { frame_.commands.push_back(c); }

    PresentState CurrentPresentState() const {
        PresentState p;
        p.framebuffer[0] = fbWidth_;
        p.framebuffer[1] = fbHeight_;
        p.repaintSerial = RepaintSerial();
        p.graphicsSeq = GraphicsSequence();
        return p;
    }

    // The offscreen target of the current context and picture size, made when
    // needed; false when there is none (the picture is then drawn into the window).
    bool Offscreen() {
        // The target is kept while the context and picture size stay the same. A change in either
        // rebuilds its storage and marks it as no longer holding the frame shown.
        const int seq = GraphicsSequence();
        if (seq == 0 || width_ <= 0 || height_ <= 0) return false;
        if (fboSeq_ == seq && fboWidth_ == width_ && fboHeight_ == height_) return fbo_ != 0;
        offscreenHoldsShown_ = false;
        if (fboSeq_ != seq) {
            // The objects of an earlier context died with it.
            fbo_ = 0;
            fboTexture_ = 0;
            fboSeq_ = seq;
            fboLoaded_ = fb_.Load(procAddress_);
        }
        fboWidth_ = width_;
        fboHeight_ = height_;
        // Without framebuffer objects, fbo_ stays 0. Later calls with the same context and size
        // then return false at the cache check without retrying.
        if (!fboLoaded_) return Unavailable("no framebuffer objects");
        if (!fbo_) fb_.gen(1, &fbo_);
        if (!fboTexture_) glGenTextures(1, &fboTexture_);
        glBindTexture(GL_TEXTURE_2D, fboTexture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // The storage is one texel per picture pixel, which is what DrawPicture's scale of 1
        // assumes.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        fb_.bind(GL_FRAMEBUFFER, fbo_);
        fb_.texture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboTexture_, 0);
        const bool complete = fb_.status(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (complete) {
            // Black until the first frame covers it.
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        // The window is bound again, so any later drawing goes to it.
        fb_.bind(GL_FRAMEBUFFER, 0);
        if (!complete) {
            glDeleteTextures(1, &fboTexture_);
            fboTexture_ = 0;
            fbo_ = 0;
            return Unavailable("the offscreen target is incomplete");
        }
        return true;
    }

    // The message is printed once per graphics object, not on every failed frame.
    bool Unavailable(const char* why) {
        if (!fallbackReported_) {
            std::fprintf(stderr, "quadtracker: %s; the screen is drawn straight into the window\n",
                         why);
            fallbackReported_ = true;
        }
        fbo_ = 0;
        return false;
    }

    // The target is exactly picture-sized, so the picture is replayed at the origin and scale 1.
    void DrawPicture(const FrameRecord& f) {
        fb_.bind(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, width_, height_);
        Replay(f, {0, 0, 1});
        fb_.bind(GL_FRAMEBUFFER, 0);
    }

    // The picture into the window: black bars, the picture at its whole scale. At
    // 1x without bars it is drawn straight into the window; scaled, it is drawn
    // once into the offscreen target and copied up from there, pixel by pixel.
    void Present() {
        const ScaledView v = PlaceScaled(fbWidth_, fbHeight_, width_, height_);
        // The window position is turned from top-down to bottom-up. With a framebuffer 800 high,
        // v.y 40 and v.height 720, t.y is 800-40-720 = 40.
        const Target t{v.x, fbHeight_ - v.y - v.height, v.scale};
        const bool bars = v.width < fbWidth_ || v.height < fbHeight_;
        // The target is asked for only when it is needed. A plain 1x window without bars never
        // makes one.
        const bool offscreen = (v.scale > 1 || bars) && Offscreen();
        // The picture is drawn into the target only after a new frame or a rebuilt target. Showing
        // it again reuses the pixels already there.
        if (offscreen && !offscreenHoldsShown_) {
            DrawPicture(shown_);
            offscreenHoldsShown_ = true;
        }
        glViewport(0, 0, fbWidth_, fbHeight_);
        glDisable(GL_SCISSOR_TEST);
        // Only a window with bars needs them painted: the picture covers the rest.
        if (bars) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        if (offscreen) {
            fb_.bind(GL_READ_FRAMEBUFFER, fbo_);
            // GL_NEAREST keeps whole-number scaling sharp. A 320 x 180 picture at scale 3 fills
            // 960 x 540 starting at t.
            fb_.blit(0, 0, width_, height_, t.x, t.y, t.x + v.width, t.y + v.height,
                     GL_COLOR_BUFFER_BIT, GL_NEAREST);
            fb_.bind(GL_READ_FRAMEBUFFER, 0);
        } else {
            // This is also the fallback when no target exists. The viewport covers the scaled
            // area, and Replay's projection stretches picture coordinates to fill it.
            glViewport(t.x, t.y, v.width, v.height);
            Replay(shown_, t);
        }
        // The state is recorded before the buffers are swapped, so EndRender and ShowAgain compare
        // against what was just presented.
        presented_ = CurrentPresentState();
        if (swapBuffers_) swapBuffers_();
    }

    void Replay(const FrameRecord& f, const Target& t) {
        // All fixed-function state is set up anew on every replay. The projection puts (0,0) at
        // the picture's top-left, with y running down.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, width_, height_, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnable(GL_BLEND);
        // The blend function multiplies the source by one, so colours are taken as premultiplied
        // by alpha. A blend command of 1 switches to additive blending.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_SCISSOR_TEST);
        for (const FrameRecord::Command& c : f.commands) {
            switch (c.op) {
            case FrameRecord::Command::kClear:
                // Only the picture's own area, also when it is drawn into the window.
                if (!scissorOn_) {
                    glEnable(GL_SCISSOR_TEST);
                    glScissor(t.x, t.y, width_ * t.scale, height_ * t.scale);
                }
                glClearColor(c.clear[0] / 255.0f, c.clear[1] / 255.0f, c.clear[2] / 255.0f, 1);
                glClear(GL_COLOR_BUFFER_BIT);
                if (!scissorOn_) glDisable(GL_SCISSOR_TEST);
                break;
            case FrameRecord::Command::kBlend:
                glBlendFunc(GL_ONE, c.args[0] == 1 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
                break;
            case FrameRecord::Command::kScissor:
                Scissor(c.args, t);
                break;
            case FrameRecord::Command::kBatch:
                Draw(c.args[0], c.surface, &f.vertices[static_cast<size_t>(c.args[1])], c.args[2]);
                break;
            }
        }
        // Each replay starts and ends unscissored, whatever the recorded commands left on.
        scissorOn_ = false;
        glDisable(GL_SCISSOR_TEST);
    }

    void Scissor(const int* r, const Target& t) {
        // A rectangle covering the whole picture turns scissoring off. For any other, with height
        // 180, scale 2 and a rectangle at y 10 of height 20, the lower edge is t.y + (180-10-20)*2
        // = t.y + 300.
        if (r[0] == 0 && r[1] == 0 && r[2] == width_ && r[3] == height_) {
            scissorOn_ = false;
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        scissorOn_ = true;
        glEnable(GL_SCISSOR_TEST);
        // Picture pixels, top-down, to target pixels, bottom-up.
        glScissor(t.x + r[0] * t.scale, t.y + (height_ - r[1] - r[3]) * t.scale, r[2] * t.scale,
                  r[3] * t.scale);
    }

    void Draw(int kind, gxtkSurface* surface, const GraphicsVertex* v, int count) {
        const GLsizei stride = sizeof(GraphicsVertex);
        // The pointers point into the recorded vertex array and stay valid until the record is
        // cleared or swapped.
        glVertexPointer(2, GL_FLOAT, stride, &v[0].x);
        glTexCoordPointer(2, GL_FLOAT, stride, &v[0].u);
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, &v[0].color);
        if (surface) {
            glEnable(GL_TEXTURE_2D);
            // Binding can make the texture anew when it dates from an older context.
            static_cast<GlSurface*>(surface)->Bind();
        }
        switch (kind) {
        case kPoints: glDrawArrays(GL_POINTS, 0, count); break;
        case kLines: glDrawArrays(GL_LINES, 0, count); break;
        case kTriangles: glDrawArrays(GL_TRIANGLES, 0, count); break;
        case kQuads:
            // Each group of 4 vertices becomes 2 triangles through the base class's quadIndices_.
            // A count of 8 draws 12 indices, and any leftover vertices are dropped.
            glDrawElements(GL_TRIANGLES, count / 4 * 6, GL_UNSIGNED_SHORT, quadIndices_);
            break;
        default:
            // Any other kind is taken as the number of vertices per polygon. A kind of 5 with a
            // count of 10 draws two five-sided fans, and a partial last polygon is skipped.
            for (int first = 0; first + kind <= count; first += kind) {
                glDrawArrays(GL_TRIANGLE_FAN, first, kind);
            }
            break;
        }
        if (surface) glDisable(GL_TEXTURE_2D);
    }

    void ReadSize() {
        // Without a framebuffer-size callback, the window is taken to be exactly the picture's
        // size.
        if (pictureSize_) pictureSize_(&width_, &height_);
        fbWidth_ = width_;
        fbHeight_ = height_;
        if (framebufferSize_) framebufferSize_(&fbWidth_, &fbHeight_);
    }

    std::function<void(int*, int*)> pictureSize_;
    std::function<void()> swapBuffers_;
    std::function<void(int*, int*)> framebufferSize_;
    std::function<void*(const char*)> procAddress_;
    int fbWidth_ = 0, fbHeight_ = 0;
    FrameRecord frame_, shown_;
    bool hasShown_ = false;
    PresentState presented_;
    FramebufferFunctions fb_;
    bool fboLoaded_ = false;
    bool offscreenHoldsShown_ = false;  // the offscreen target has the frame shown
    GLuint fbo_ = 0, fboTexture_ = 0;
    int fboSeq_ = -1, fboWidth_ = 0, fboHeight_ = 0;
    bool fallbackReported_ = false;
    bool scissorOn_ = false;
};

}  // namespace

// Returns an object made with new that the caller owns. Any of the callbacks may be empty: each
// use checks it first.
gxtkGraphics* NewGlGraphics(std::function<void(int*, int*)> pictureSize,
                            std::function<void()> swapBuffers,
                            std::function<void(int*, int*)> framebufferSize,
                            std::function<void*(const char*)> procAddress) {
    return new GlGraphics(std::move(pictureSize), std::move(swapBuffers),
                          std::move(framebufferSize), std::move(procAddress));
}
