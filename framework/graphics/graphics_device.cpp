// The device-independent half of gxtkGraphics: packed colour, transform and the
// batching of primitives into the fixed vertex buffer.
#include "framework/graphics/graphics_device.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Process-wide counter returned by GraphicsSequence; only IncrementGraphicsSequence changes it,
// and it starts at 0.
int g_graphicsSeq = 0;
// Counts RequestRepaint calls; a reader saves the count and compares it later, so only a change
// matters, not the value itself.
int g_repaintSerial = 0;

// A colour byte from a product; out-of-range colours or alphas saturate rather
// than spilling into the neighbouring bytes.
uint8_t ColorByte(float value) {
    if (!(value > 0)) return 0;  // also NaN
    if (value >= 255) return 255;
    // Truncates toward zero, so 0.5 * 255 = 127.5 gives byte 127.
    return static_cast<uint8_t>(static_cast<int>(value));
}

// OpenGL's LUMINANCE, LUMINANCE_ALPHA, RGB and RGBA, so this file needs no GL header.
int FormatForDepth(int depth) {
    // Any depth other than 1, 2 or 3, including 0, takes the last format.
    switch (depth) {
    case 1: return 0x1909;
    case 2: return 0x190A;
    case 3: return 0x1907;
    default: return 0x1908;
    }
}

}  // namespace

int GraphicsSequence() { return g_graphicsSeq; }
void RequestRepaint() { ++g_repaintSerial; }
int RepaintSerial() { return g_repaintSerial; }
void IncrementGraphicsSequence() { ++g_graphicsSeq; }

ColorBytes UnpackColor(uint32_t packed) {
    ColorBytes c;
    // Copying bytes keeps memory order, so r is the first byte on every host; the numeric value of
    // packed therefore depends on byte order.
    std::memcpy(&c, &packed, 4);
    return c;
}

uint32_t PackColorBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Memory order R, G, B, A matches the colour field of GraphicsVertex; on a little-endian host
    // PackColorBytes(1, 2, 3, 4) reads as 0x04030201.
    const uint8_t bytes[4] = {r, g, b, a};
    uint32_t packed;
    std::memcpy(&packed, bytes, 4);
    return packed;
}

// The pointer advances by depth, so the caller supplies count * depth bytes. Integer division
// rounds down: 200 with alpha 128 gives 25600 / 255 = 100. Depths 1 and 3 have no alpha and are
// left alone.
void PremultiplyPixels(unsigned char* p, int count, int depth) {
    if (depth == 4) {
        for (int i = 0; i < count; ++i, p += 4) {
            const int a = p[3];
            p[0] = static_cast<unsigned char>(p[0] * a / 255);
            p[1] = static_cast<unsigned char>(p[1] * a / 255);
            p[2] = static_cast<unsigned char>(p[2] * a / 255);
        }
    } else if (depth == 2) {
        // Byte 0 is grey and byte 1 its alpha.
        for (int i = 0; i < count; ++i, p += 2) p[0] = static_cast<unsigned char>(p[0] * p[1] / 255);
    }
}

// The pixels came from std::malloc through SetPixels, so std::free releases them; the texture
// field is not touched here.
gxtkSurface::~gxtkSurface() { std::free(pixels); }

void gxtkSurface::SetPixels(unsigned char* data, int w, int h, int bytesPerPixel) {
    // Releases the earlier block so the surface holds only the newest one.
    std::free(pixels);
    pixels = data;
    width = w;
    height = h;
    depth = bytesPerPixel;
    format = FormatForDepth(bytesPerPixel);
    if (pixels) PremultiplyPixels(pixels, w * h, depth);
    // Maps pixel positions to 0..1 texture coordinates: a 256-wide image gives 1/256, so pixel 64
    // reads u = 0.25. Sizes of 0 or less give 0, so there is no division by zero.
    uscale = w > 0 ? 1.0f / w : 0;
    vscale = h > 0 ? 1.0f / h : 0;
}

void gxtkSurface::Discard() {
    std::free(pixels);
    // Size, format and scale stay as they were; only the pixels go.
    pixels = nullptr;
}

gxtkGraphics::gxtkGraphics(int width, int height) : width_(width), height_(height) {
    // Splits each quad's four vertices into triangles (0,1,2) and (0,2,3); quad 1 gives
    // 4,5,6,4,6,7. The highest base, 1020, fits uint16_t.
    for (int k = 0; k < kMaxQuads; ++k) {
        const uint16_t base = static_cast<uint16_t>(k * 4);
        uint16_t* q = quadIndices_ + k * 6;
        q[0] = base;
        q[1] = static_cast<uint16_t>(base + 1);
        q[2] = static_cast<uint16_t>(base + 2);
        q[3] = base;
        q[4] = static_cast<uint16_t>(base + 2);
        q[5] = static_cast<uint16_t>(base + 3);
    }
    // Untextured primitives never set u and v, so they read 0.
    std::memset(vertices_, 0, sizeof vertices_);
}

gxtkGraphics::~gxtkGraphics() = default;

int gxtkGraphics::Width() { return width_; }
int gxtkGraphics::Height() { return height_; }

// Pending vertices from before are dropped, not drawn.
int gxtkGraphics::BeginRender() {
    primType_ = 0;
    primSurf_ = nullptr;
    vertexCount_ = 0;
    return 1;
}

// Sends the last partial batch to the backend.
void gxtkGraphics::EndRender() { Flush(); }

bool gxtkGraphics::ShowAgain() { return false; }

void gxtkGraphics::DiscardGraphics() {}

gxtkSurface* gxtkGraphics::NewSurface() { return new gxtkSurface(); }

gxtkSurface* gxtkGraphics::LoadSurface(const String& path) {
    int w = 0, h = 0, depth = 0;
    // On success the malloc'ed pixels pass to the surface, which frees them.
    unsigned char* data = LoadImageData(path, &w, &h, &depth);
    if (!data) return nullptr;
    // Goes through the NewSurface hook, so a backend's own surface type receives the pixels.
    gxtkSurface* surface = NewSurface();
    surface->SetPixels(data, w, h, depth);
    return surface;
}

int gxtkGraphics::Cls(float, float, float) {
    // The colour is ignored here; queued vertices are discarded without a draw.
    vertexCount_ = 0;
    return 0;
}

int gxtkGraphics::SetAlpha(float alpha) {
    alpha_ = alpha;
    // The colour is premultiplied by alpha to match the surfaces: red 255 at alpha 0.5 gives R 127
    // and A 127.
    color_ = PackColorBytes(ColorByte(red_ * alpha_), ColorByte(green_ * alpha_),
                            ColorByte(blue_ * alpha_), ColorByte(255 * alpha_));
    return 0;
}

int gxtkGraphics::SetColor(float r, float g, float b) {
    red_ = r;
    green_ = g;
    blue_ = b;
    // Repacks without going through the virtual slot: a recorder must not see an
    // alpha call that nobody made.
    return gxtkGraphics::SetAlpha(alpha_);
}

int gxtkGraphics::SetBlend(int) {
    // Vertices queued under the old state are drawn before the change; the base ignores the
    // arguments.
    Flush();
    return 0;
}

int gxtkGraphics::SetScissor(int, int, int, int) {
    Flush();
    return 0;
}

int gxtkGraphics::SetMatrix(float ix, float iy, float jx, float jy, float tx, float ty) {
    const float m[6] = {ix, iy, jx, jy, tx, ty};
    std::memcpy(matrix_, m, sizeof m);
    // Only the exact identity clears the flag, which lets Corner skip the multiply.
    tformed_ = !(ix == 1 && iy == 0 && jx == 0 && jy == 1 && tx == 0 && ty == 0);
    return 0;
}

// With matrix (2,0,0,2,10,5), the point (3,4) lands at (3*2 + 10, 4*2 + 5) = (16, 13). The current
// colour is stored in each vertex, so a colour change needs no flush.
void gxtkGraphics::Corner(GraphicsVertex* v, float x, float y) const {
    if (tformed_) {
        v->x = x * matrix_[0] + y * matrix_[2] + matrix_[4];
        v->y = x * matrix_[1] + y * matrix_[3] + matrix_[5];
    } else {
        v->x = x;
        v->y = y;
    }
    v->color = color_;
}

GraphicsVertex* gxtkGraphics::Begin(int kind, int n, gxtkSurface* surface) {
    // A different kind or surface, or too little room, starts a new batch. 1020 queued vertices
    // plus a quad make 1024 and fit; the next quad flushes. The caller fills all n vertices at the
    // returned pointer, and n must not exceed kMaxVertices.
    if (kind != primType_ || surface != primSurf_ || vertexCount_ + n > kMaxVertices) {
        Flush();
        primType_ = kind;
        primSurf_ = surface;
    }
    GraphicsVertex* v = vertices_ + vertexCount_;
    vertexCount_ += n;
    return v;
}

void gxtkGraphics::Flush() {
    // An empty buffer draws nothing. The kind and surface are kept, so the next Begin of the same
    // kind continues without another flush.
    if (vertexCount_ == 0) return;
    DrawBatch(primType_, primSurf_, vertices_, vertexCount_);
    vertexCount_ = 0;
}

// The base discards the batch; backends draw it.
void gxtkGraphics::DrawBatch(int, gxtkSurface*, const GraphicsVertex*, int) {}

int gxtkGraphics::DrawPoint(float x, float y) {
    // A null surface lets untextured primitives share batches, while any textured draw splits
    // them.
    GraphicsVertex* v = Begin(kPoints, 1, nullptr);
    Corner(v, x, y);
    return 0;
}

int gxtkGraphics::DrawRect(float x, float y, float w, float h) {
    GraphicsVertex* v = Begin(kQuads, 4, nullptr);
    // This corner order matches the (0,1,2) and (0,2,3) split in quadIndices_.
    Corner(v + 0, x, y);
    Corner(v + 1, x + w, y);
    Corner(v + 2, x + w, y + h);
    Corner(v + 3, x, y + h);
    return 0;
}

int gxtkGraphics::DrawLine(float x1, float y1, float x2, float y2) {
    GraphicsVertex* v = Begin(kLines, 2, nullptr);
    Corner(v + 0, x1, y1);
    Corner(v + 1, x2, y2);
    return 0;
}

int gxtkGraphics::DrawPoly(const float* xy, int count) {
    // A polygon must fit the buffer, and fewer than 3 points draw nothing.
    if (count < 3 || count > kMaxVertices) return 0;
    // Three and four points reuse the triangle and quad kinds and batch with them. Five or more
    // use the count as the kind, so only polygons with the same count share a batch.
    const int kind = count == 3 ? kTriangles : count == 4 ? kQuads : count;
    GraphicsVertex* v = Begin(kind, count, nullptr);
    for (int i = 0; i < count; ++i) Corner(v + i, xy[2 * i], xy[2 * i + 1]);
    return 0;
}

int gxtkGraphics::DrawSurface(gxtkSurface* surface, float x, float y) {
    if (!surface) return 0;
    // Calls the base DrawSurface2 directly, so an override of DrawSurface2 is not invoked here.
    return gxtkGraphics::DrawSurface2(surface, x, y, 0, 0, surface->width, surface->height);
}

int gxtkGraphics::DrawSurface2(gxtkSurface* surface, float x, float y, int srcx, int srcy,
                               int srcw, int srch) {
    if (!surface) return 0;
    const float w = static_cast<float>(srcw), h = static_cast<float>(srch);
    // On a 64-wide surface, srcx 32 and srcw 16 give u0 = 0.5 and u1 = 0.75.
    const float u0 = srcx * surface->uscale, v0 = srcy * surface->vscale;
    const float u1 = (srcx + srcw) * surface->uscale, v1 = (srcy + srch) * surface->vscale;
    GraphicsVertex* v = Begin(kQuads, 4, surface);
    Corner(v + 0, x, y);
    Corner(v + 1, x + w, y);
    Corner(v + 2, x + w, y + h);
    Corner(v + 3, x, y + h);
    // Corner writes only position and colour, so texture coordinates are set afterwards.
    v[0].u = u0, v[0].v = v0;
    v[1].u = u1, v[1].v = v0;
    v[2].u = u1, v[2].v = v1;
    v[3].u = u0, v[3].v = v1;
    return 0;
}
