#include "engines/render/picture_placement.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace haldor::render {
namespace {

// How far, in pixels, a size or position may be from a whole one and still count as whole.
// Hosts place pictures by fractions written from single-precision values, so a picture at its
// own size on a full-HD canvas is off by about 1e-4 pixels. Within this slack of size, position
// and crop, no sample moves by 1/512 of a pixel: nearest sampling picks the same texels and
// bilinear weights (in 1/256ths) round to 0, so the direct copy draws what sampling would.
constexpr double kWholePixelSlack = 1.0 / 2048;

bool IsWhole(double pixels) {
    return std::fabs(pixels - std::round(pixels)) < kWholePixelSlack;
}

struct SourceWindow {
    double left;
    double top;
    double width;
    double height;
};

// Destination fractions (u, v) turned back into the source's unrotated fractions.
void Unrotate(int quarterTurns, double u, double v, double& su, double& sv) {
    switch (quarterTurns) {
        case 1:
            su = v;
            sv = 1 - u;
            return;
        case 2:
            su = 1 - u;
            sv = 1 - v;
            return;
        case 3:
            su = 1 - v;
            sv = u;
            return;
        default:
            su = u;
            sv = v;
            return;
    }
}

std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    // weight 0..256 towards b, per channel: (a * (256 - weight) + b * weight + 128) >> 8. Two
    // channels go at once, each in a 16-bit lane, which the largest sum (65408) cannot overflow.
    const std::uint32_t keep = 256 - weight;
    const std::uint32_t redBlue =
        (((a & 0x00FF00FF) * keep + (b & 0x00FF00FF) * weight + 0x00800080) >> 8) & 0x00FF00FF;
    const std::uint32_t alphaGreen =
        (((a >> 8) & 0x00FF00FF) * keep + ((b >> 8) & 0x00FF00FF) * weight + 0x00800080) &
        0xFF00FF00;
    return redBlue | alphaGreen;
}

std::uint32_t SampleBilinear(const Picture& source, double x, double y) {
    const double fx = x - 0.5;
    const double fy = y - 0.5;
    const int x0 = static_cast<int>(std::floor(fx));
    const int y0 = static_cast<int>(std::floor(fy));
    // The fractions lie in [0, 1), so adding a half and truncating rounds them to nearest.
    const auto wx = static_cast<std::uint32_t>((fx - x0) * 256 + 0.5);
    const auto wy = static_cast<std::uint32_t>((fy - y0) * 256 + 0.5);
    auto at = [&source](int px, int py) {
        return source.Row(
            std::clamp(py, 0, source.height - 1))[std::clamp(px, 0, source.width - 1)];
    };
    const std::uint32_t top = Lerp(at(x0, y0), at(x0 + 1, y0), wx);
    const std::uint32_t bottom = Lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), wx);
    return Lerp(top, bottom, wy);
}

// The rows a draw works in. Composition draws many pictures on the render thread every frame;
// each thread keeps its rows, so a steady frame allocates none.
struct DrawRows {
    struct Column {
        int left;
        int right;
        std::uint32_t weight;  // towards `right`, 0..256
    };
    std::vector<Column> columns;
    std::vector<int> nearestColumns;
    std::vector<std::uint32_t> row;
    std::vector<float> u;
    std::vector<float> v;
    std::vector<double> unitU;
    std::vector<double> unitV;
};

DrawRows& ThreadDrawRows() {
    thread_local DrawRows rows;
    return rows;
}

void PutRow(Picture& target, const std::uint32_t* texels, int x0, int y, int count, bool replaces) {
    if (replaces) {
        std::copy_n(texels, count, target.Row(y) + x0);
    } else {
        BlendRowOver(target.Row(y) + x0, texels, count);
    }
}

class RowDrawer {
public:
    // `target` null: the finished rows go into a kept picture of the covered pixels (Sample)
    // instead of onto a target of `targetWidth` x `targetHeight`.
    RowDrawer(Picture* target, int targetWidth, int targetHeight, const Picture& source,
              const Placement& placement, SourceWindow window, bool oneToOne)
        : m_target(target),
          m_targetWidth(targetWidth),
          m_targetHeight(targetHeight),
          m_source(source),
          m_placement(placement),
          m_window(window),
          m_oneToOne(oneToOne),
          m_rows(ThreadDrawRows()),
          m_columns(m_rows.columns),
          m_row(m_rows.row),
          m_u(m_rows.u),
          m_v(m_rows.v) {}

    // The finished rows of the covered pixels into `out`, to be drawn later by DrawSampled.
    void Sample(SampledPicture& out) {
        const auto [x0, x1] = CoveredPixels(m_placement.left, m_placement.right, m_targetWidth);
        const auto [y0, y1] = CoveredPixels(m_placement.top, m_placement.bottom, m_targetHeight);
        out.left = x0;
        out.top = y0;
        out.texels.Resize(std::max(x1 - x0, 0), std::max(y1 - y0, 0));
        m_sampled = &out;
        Draw();
        m_sampled = nullptr;
    }

    void Draw() {
        auto [x0, x1] = CoveredPixels(m_placement.left, m_placement.right, m_targetWidth);
        auto [y0, y1] = CoveredPixels(m_placement.top, m_placement.bottom, m_targetHeight);
        if (const PixelRect* clip = Clip()) {
            // Every pixel is worked out from its own place alone, so a part is drawn as the
            // whole draw would draw it.
            x0 = std::max(x0, clip->left);
            x1 = std::min(x1, clip->right);
            y0 = std::max(y0, clip->top);
            y1 = std::min(y1, clip->bottom);
        }
        if (x0 >= x1 || y0 >= y1) {
            return;
        }
        const int count = x1 - x0;
        m_row.resize(static_cast<std::size_t>(count));
        const bool needsCoordinates = m_placement.shader != PixelShader::kPassThrough;
        if (needsCoordinates) {
            m_u.resize(m_row.size());
            m_v.resize(m_row.size());
        }
        const double width = m_placement.right - m_placement.left;
        const double height = m_placement.bottom - m_placement.top;
        // Unturned scaling: the source columns (and bilinear weights) are the same on every row,
        // so they are worked out once and each row only gathers.
        const bool columnsOnce = m_placement.quarterTurns == 0;
        if (columnsOnce) {
            if (m_placement.bilinear) {
                PrepareColumns(x0, count, width, needsCoordinates);
            } else {
                PrepareNearestColumns(x0, count, width, needsCoordinates);
            }
        }
        for (int y = y0; y < y1; ++y) {
            const double v = (y + 0.5 - m_placement.top) / height;
            const std::uint32_t* sourceRow = DirectRow(x0, y, count, v);
            if (sourceRow == nullptr) {
                if (columnsOnce && m_placement.bilinear) {
                    SampleRowByColumns(count, v, needsCoordinates);
                } else if (columnsOnce) {
                    SampleNearestRow(count, v, needsCoordinates);
                } else {
                    for (int i = 0; i < count; ++i) {
                        SampleAt(i, (x0 + i + 0.5 - m_placement.left) / width, v, needsCoordinates);
                    }
                }
                sourceRow = m_row.data();
            }
            Finish(sourceRow, x0, y, count);
        }
    }

    // Onto a quad: each covered pixel samples where the warp traces it back to.
    void DrawWarped(const QuadWarp& warp) {
        const PixelRect bounds = warp.Bounds(m_targetWidth, m_targetHeight);
        // A row's run is found over the whole width, as without a clip, and cut afterwards.
        const PixelRect* clip = Clip();
        const PixelRect drawn = clip != nullptr ? Intersection(bounds, *clip) : bounds;
        if (drawn.Empty()) {
            return;
        }
        const auto span = static_cast<std::size_t>(bounds.right - bounds.left);
        m_row.resize(span);
        std::vector<double>& unitU = m_rows.unitU;
        std::vector<double>& unitV = m_rows.unitV;
        unitU.resize(span);
        unitV.resize(span);
        const bool needsCoordinates = m_placement.shader != PixelShader::kPassThrough;
        if (needsCoordinates) {
            m_u.resize(span);
            m_v.resize(span);
        }
        for (int y = drawn.top; y < drawn.bottom; ++y) {
            auto [first, end] = warp.Row(y, bounds.left, bounds.right, unitU.data(), unitV.data());
            first = std::max(first, drawn.left);
            end = std::min(end, drawn.right);
            for (int x = first; x < end; ++x) {
                SampleAt(x - first, unitU[x - bounds.left], unitV[x - bounds.left],
                         needsCoordinates);
            }
            if (first < end) {
                Finish(m_row.data(), first, y, end - first);
            }
        }
    }

private:
    // The part of the target drawn, when only a part is; never when sampling into a kept
    // picture, which holds every covered pixel.
    const PixelRect* Clip() const {
        return m_sampled == nullptr && m_placement.clip ? &*m_placement.clip : nullptr;
    }

    // Texel i of the row from the picture's fractions (u, v) as drawn, before its turn.
    void SampleAt(int i, double u, double v, bool needsCoordinates) {
        double su = 0;
        double sv = 0;
        Unrotate(m_placement.quarterTurns, u, v, su, sv);
        const double sx = m_window.left + su * m_window.width;
        const double sy = SourceY(sv);
        m_row[i] = Sample(sx, sy);
        if (needsCoordinates) {
            m_u[i] = static_cast<float>(sx / m_source.width);
            m_v[i] = static_cast<float>(sy / m_source.height);
        }
    }

    // Where, in source pixels, the centre of target column `x` falls (unturned): the same
    // arithmetic as SampleAt's, so that a gathered row picks what sampling each pixel picks.
    double SourceX(int x, double width) const {
        const double u = (x + 0.5 - m_placement.left) / width;
        return m_window.left + u * m_window.width;
    }

    double SourceY(double v) const { return m_window.top + v * m_window.height; }

    // The two source columns and the weight of the right one for each of `count` target pixels
    // from `x0`, as SampleBilinear would find them; with coordinates, their u as well.
    void PrepareColumns(int x0, int count, double width, bool needsCoordinates) {
        m_columns.resize(static_cast<std::size_t>(count));
        const int last = m_source.width - 1;
        for (int i = 0; i < count; ++i) {
            const double sx = SourceX(x0 + i, width);
            const double fx = sx - 0.5;
            const int left = static_cast<int>(std::floor(fx));
            m_columns[i] = {std::clamp(left, 0, last), std::clamp(left + 1, 0, last),
                            static_cast<std::uint32_t>((fx - left) * 256 + 0.5)};
            if (needsCoordinates) {
                m_u[i] = static_cast<float>(sx / m_source.width);
            }
        }
    }

    // The source column nearest sampling takes for each of `count` target pixels from `x0`;
    // with coordinates, their u as well.
    void PrepareNearestColumns(int x0, int count, double width, bool needsCoordinates) {
        std::vector<int>& columns = m_rows.nearestColumns;
        columns.resize(static_cast<std::size_t>(count));
        const int last = m_source.width - 1;
        for (int i = 0; i < count; ++i) {
            const double sx = SourceX(x0 + i, width);
            columns[i] = std::clamp(static_cast<int>(std::floor(sx)), 0, last);
            if (needsCoordinates) {
                m_u[i] = static_cast<float>(sx / m_source.width);
            }
        }
    }

    // One row of unturned nearest samples at the picture's fraction `v`, from the columns.
    void SampleNearestRow(int count, double v, bool needsCoordinates) {
        const double sy = SourceY(v);
        const int row = std::clamp(static_cast<int>(std::floor(sy)), 0, m_source.height - 1);
        if (needsCoordinates) {
            std::fill_n(m_v.begin(), count, static_cast<float>(sy / m_source.height));
        }
        // An enlarged picture takes each source row for several target rows: gathered once.
        if (row == m_gatheredRow) {
            return;
        }
        m_gatheredRow = row;
        const std::uint32_t* texels = m_source.Row(row);
        const int* columns = m_rows.nearestColumns.data();
        std::uint32_t* out = m_row.data();
        for (int i = 0; i < count; ++i) {
            out[i] = texels[columns[i]];
        }
    }

    // One row of unturned bilinear samples at the picture's fraction `v`, from the columns.
    void SampleRowByColumns(int count, double v, bool needsCoordinates) {
        const double sy = SourceY(v);
        const double fy = sy - 0.5;
        const int top = static_cast<int>(std::floor(fy));
        const auto weight = static_cast<std::uint32_t>((fy - top) * 256 + 0.5);
        const int last = m_source.height - 1;
        const std::uint32_t* upper = m_source.Row(std::clamp(top, 0, last));
        const std::uint32_t* lower = m_source.Row(std::clamp(top + 1, 0, last));
        int i = 0;
#if defined(__SSE2__)
        i = SampleFourAtOnce(upper, lower, count, weight);
#endif
        for (; i < count; ++i) {
            const DrawRows::Column& column = m_columns[i];
            m_row[i] = Lerp(Lerp(upper[column.left], upper[column.right], column.weight),
                            Lerp(lower[column.left], lower[column.right], column.weight), weight);
        }
        if (needsCoordinates) {
            std::fill_n(m_v.begin(), count, static_cast<float>(sy / m_source.height));
        }
    }

#if defined(__SSE2__)
    // The row's bilinear samples four at a time, with Lerp's arithmetic in 16-bit lanes (each
    // weighted sum stays below 65536, so no lane overflows); returns how many it sampled.
    int SampleFourAtOnce(const std::uint32_t* upper, const std::uint32_t* lower, int count,
                         std::uint32_t weight) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i half = _mm_set1_epi16(0x80);
        const __m128i down = _mm_set1_epi16(static_cast<short>(weight));
        const __m128i stay = _mm_set1_epi16(static_cast<short>(256 - weight));
        // (a * (256 - w) + b * w + 128) >> 8 per channel; `w` and `256 - w` per lane.
        const auto lerp = [&half](__m128i a, __m128i b, __m128i keep, __m128i take) {
            return _mm_srli_epi16(
                _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, keep), _mm_mullo_epi16(b, take)),
                              half),
                8);
        };
        int i = 0;
        for (; i + 4 <= count; i += 4) {
            const DrawRows::Column* column = &m_columns[i];
            const __m128i upperLeft = _mm_setr_epi32(
                static_cast<int>(upper[column[0].left]), static_cast<int>(upper[column[1].left]),
                static_cast<int>(upper[column[2].left]), static_cast<int>(upper[column[3].left]));
            const __m128i upperRight = _mm_setr_epi32(
                static_cast<int>(upper[column[0].right]), static_cast<int>(upper[column[1].right]),
                static_cast<int>(upper[column[2].right]), static_cast<int>(upper[column[3].right]));
            const __m128i lowerLeft = _mm_setr_epi32(
                static_cast<int>(lower[column[0].left]), static_cast<int>(lower[column[1].left]),
                static_cast<int>(lower[column[2].left]), static_cast<int>(lower[column[3].left]));
            const __m128i lowerRight = _mm_setr_epi32(
                static_cast<int>(lower[column[0].right]), static_cast<int>(lower[column[1].right]),
                static_cast<int>(lower[column[2].right]), static_cast<int>(lower[column[3].right]));
            // Each pixel's column weight in its four channel lanes: pixels 0, 1 low, 2, 3 high.
            const __m128i takeLow = _mm_setr_epi16(
                static_cast<short>(column[0].weight), static_cast<short>(column[0].weight),
                static_cast<short>(column[0].weight), static_cast<short>(column[0].weight),
                static_cast<short>(column[1].weight), static_cast<short>(column[1].weight),
                static_cast<short>(column[1].weight), static_cast<short>(column[1].weight));
            const __m128i takeHigh = _mm_setr_epi16(
                static_cast<short>(column[2].weight), static_cast<short>(column[2].weight),
                static_cast<short>(column[2].weight), static_cast<short>(column[2].weight),
                static_cast<short>(column[3].weight), static_cast<short>(column[3].weight),
                static_cast<short>(column[3].weight), static_cast<short>(column[3].weight));
            const __m128i all = _mm_set1_epi16(256);
            const __m128i keepLow = _mm_sub_epi16(all, takeLow);
            const __m128i keepHigh = _mm_sub_epi16(all, takeHigh);
            const __m128i topLow = lerp(_mm_unpacklo_epi8(upperLeft, zero),
                                        _mm_unpacklo_epi8(upperRight, zero), keepLow, takeLow);
            const __m128i topHigh = lerp(_mm_unpackhi_epi8(upperLeft, zero),
                                         _mm_unpackhi_epi8(upperRight, zero), keepHigh, takeHigh);
            const __m128i bottomLow = lerp(_mm_unpacklo_epi8(lowerLeft, zero),
                                           _mm_unpacklo_epi8(lowerRight, zero), keepLow, takeLow);
            const __m128i bottomHigh =
                lerp(_mm_unpackhi_epi8(lowerLeft, zero), _mm_unpackhi_epi8(lowerRight, zero),
                     keepHigh, takeHigh);
            const __m128i low = lerp(topLow, bottomLow, stay, down);
            const __m128i high = lerp(topHigh, bottomHigh, stay, down);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(m_row.data() + i),
                             _mm_packus_epi16(low, high));
        }
        return i;
    }
#endif

    // A row that can be blended straight from the source: unturned, one source pixel per
    // target pixel, nothing to change on the way. Null when the row must be sampled.
    const std::uint32_t* DirectRow(int x0, int y, int count, double v) {
        if (!m_oneToOne) {
            return nullptr;
        }
        const int sy = static_cast<int>(std::floor(SourceY(v)));
        const int sx = static_cast<int>(std::floor(m_window.left + (x0 + 0.5 - m_placement.left)));
        if (sy < 0 || sy >= m_source.height || sx < 0 || sx + count > m_source.width) {
            return nullptr;
        }
        return m_source.Row(sy) + sx;
    }

    std::uint32_t Sample(double sx, double sy) const {
        if (m_placement.bilinear) {
            return SampleBilinear(m_source, sx, sy);
        }
        const int x = std::clamp(static_cast<int>(std::floor(sx)), 0, m_source.width - 1);
        const int y = std::clamp(static_cast<int>(std::floor(sy)), 0, m_source.height - 1);
        return m_source.Row(y)[x];
    }

    void Finish(const std::uint32_t* texels, int x0, int y, int count) {
        const bool changes =
            m_placement.shader != PixelShader::kPassThrough || m_placement.color != 0xFFFFFFFF;
        if (changes) {
            if (texels != m_row.data()) {
                std::copy_n(texels, count, m_row.data());
            }
            // The row is changed in place: the next one is gathered afresh.
            m_gatheredRow = -1;
            if (m_placement.shader != PixelShader::kPassThrough) {
                RunPixelShader(m_placement.shader,
                               {m_row.data(), m_u.data(), m_v.data(), count, x0, y, m_targetWidth,
                                m_targetHeight},
                               *m_placement.shaderInputs);
            }
            if (m_placement.color != 0xFFFFFFFF) {
                TintRow(m_row.data(), count, m_placement.color);
            }
            texels = m_row.data();
        }
        if (m_sampled != nullptr) {
            std::copy_n(texels, count, m_sampled->texels.Row(y - m_sampled->top));
        } else {
            PutRow(*m_target, texels, x0, y, count, m_placement.replaces);
        }
    }

    Picture* m_target;
    int m_targetWidth;
    int m_targetHeight;
    SampledPicture* m_sampled = nullptr;
    const Picture& m_source;
    const Placement& m_placement;
    SourceWindow m_window;
    bool m_oneToOne;
    // The source row whose nearest samples `m_row` holds as they are; -1 for none.
    int m_gatheredRow = -1;
    DrawRows& m_rows;
    std::vector<DrawRows::Column>& m_columns;
    std::vector<std::uint32_t>& m_row;
    std::vector<float>& m_u;
    std::vector<float>& m_v;
};

SourceWindow WindowOf(const Picture& source, const CropFractions& crop) {
    return {crop.left * source.width, crop.top * source.height,
            (1 - crop.left - crop.right) * source.width,
            (1 - crop.top - crop.bottom) * source.height};
}

bool Near(double a, double b) {
    return std::fabs(a - b) < kWholePixelSlack;
}

// Whether anything of `source` can be drawn as placed: a picture and an opacity, a source window
// and the shader's inputs.
bool CanDraw(const Picture& source, const Placement& placement, const SourceWindow& window) {
    return !source.Empty() && (placement.color >> 24) != 0 && window.width > 0 &&
           window.height > 0 &&
           (placement.shader == PixelShader::kPassThrough || placement.shaderInputs != nullptr);
}

bool HasArea(const Placement& placement) {
    return placement.right - placement.left > 0 && placement.bottom - placement.top > 0;
}

// Pictures placed at their own size on whole pixels skip sampling altogether.
bool IsOneToOne(const Placement& placement, const SourceWindow& window) {
    return placement.quarterTurns == 0 && placement.shader == PixelShader::kPassThrough &&
           Near(placement.right - placement.left, window.width) &&
           Near(placement.bottom - placement.top, window.height) && IsWhole(placement.left) &&
           IsWhole(placement.top) && IsWhole(window.left) && IsWhole(window.top);
}

}  // namespace

PixelRect DrawnBounds(int targetWidth, int targetHeight, const Placement& placement) {
    if (placement.quad) {
        const auto warp = QuadWarp::Onto(*placement.quad);
        return warp ? Intersection(warp->Bounds(targetWidth, targetHeight),
                                   {0, 0, targetWidth, targetHeight})
                    : PixelRect{};
    }
    const auto [left, right] = CoveredPixels(placement.left, placement.right, targetWidth);
    const auto [top, bottom] = CoveredPixels(placement.top, placement.bottom, targetHeight);
    const PixelRect bounds{left, top, right, bottom};
    return bounds.Empty() ? PixelRect{} : bounds;
}

PixelRect DrawnFrom(int targetWidth, int targetHeight, const Picture& source,
                    const Placement& placement, const PixelRect& sourceArea) {
    const PixelRect bounds = DrawnBounds(targetWidth, targetHeight, placement);
    const SourceWindow window = WindowOf(source, placement.crop);
    if (placement.quad || placement.quarterTurns != 0 || !CanDraw(source, placement, window) ||
        !HasArea(placement)) {
        return bounds;
    }
    // A pixel whose centre falls at source position s reads the texels floor(s - 0.5) and the
    // one after (bilinear), or floor(s) (nearest): texels of the area when s - 0.5 lies in
    // [area start - 1, area end). Inverted, with a pixel to spare for rounding on each side.
    const auto pixels = [](double from, double size, double windowStart, double windowSize,
                           int areaStart, int areaEnd) {
        const double scale = size / windowSize;
        const double first = from + (areaStart - 0.5 - windowStart) * scale - 0.5;
        const double end = from + (areaEnd + 0.5 - windowStart) * scale - 0.5;
        return std::pair{static_cast<int>(std::floor(std::clamp(first, -1e8, 1e8))) - 1,
                         static_cast<int>(std::ceil(std::clamp(end, -1e8, 1e8))) + 1};
    };
    const auto [left, right] = pixels(placement.left, placement.right - placement.left, window.left,
                                      window.width, sourceArea.left, sourceArea.right);
    const auto [top, bottom] = pixels(placement.top, placement.bottom - placement.top, window.top,
                                      window.height, sourceArea.top, sourceArea.bottom);
    return Intersection(bounds, {left, top, right, bottom});
}

Placement ChildPlacement(const Placement& frame, const DrawnChild& child) {
    const double width = frame.right - frame.left;
    const double height = frame.bottom - frame.top;
    Placement where;
    where.left = frame.left + child.pos.x * width;
    where.top = frame.top + child.pos.y * height;
    where.right = where.left + child.pos.cx * width;
    where.bottom = where.top + child.pos.cy * height;
    if (child.pixelAlign) {
        where.left = std::round(where.left);
        where.top = std::round(where.top);
        where.right = std::round(where.right);
        where.bottom = std::round(where.bottom);
    }
    where.crop = child.crop;
    where.quarterTurns = child.quarterTurns;
    where.bilinear = child.bilinear;
    where.color = child.color;
    if (child.quad) {
        // A corner at or behind the viewer leaves an empty quad: the child draws nothing.
        where.quad =
            ProjectCorners(*child.quad, frame.left, frame.top, width, height).value_or(PixelQuad{});
    }
    return where;
}

bool DrawsAsCopy(const Picture& target, const Picture& source, const Placement& placement) {
    if (target.Empty() || target.width != source.width || target.height != source.height ||
        placement.color != 0xFFFFFFFF || placement.shader != PixelShader::kPassThrough ||
        placement.quad || placement.quarterTurns != 0) {
        return false;
    }
    // The whole picture, uncropped, on the whole target: every pixel's centre falls on its own
    // texel, so the draw takes each row as it is.
    const SourceWindow window = WindowOf(source, placement.crop);
    return Near(window.left, 0) && Near(window.top, 0) && Near(window.width, source.width) &&
           Near(window.height, source.height) && Near(placement.left, 0) &&
           Near(placement.top, 0) && Near(placement.right, target.width) &&
           Near(placement.bottom, target.height);
}

void DrawPicture(Picture& target, const Picture& source, const Placement& placement) {
    const SourceWindow window = WindowOf(source, placement.crop);
    if (target.Empty() || !CanDraw(source, placement, window)) {
        return;
    }
    if (placement.quad) {
        if (const auto warp = QuadWarp::Onto(*placement.quad)) {
            RowDrawer(&target, target.width, target.height, source, placement, window, false)
                .DrawWarped(*warp);
        }
        return;
    }
    if (HasArea(placement)) {
        RowDrawer(&target, target.width, target.height, source, placement, window,
                  IsOneToOne(placement, window))
            .Draw();
    }
}

bool CanSample(const Placement& placement) {
    return !placement.quad && placement.shader == PixelShader::kPassThrough;
}

void SamplePicture(int targetWidth, int targetHeight, const Picture& source,
                   const Placement& placement, SampledPicture& out) {
    out.texels.Resize(0, 0);
    const SourceWindow window = WindowOf(source, placement.crop);
    if (targetWidth <= 0 || targetHeight <= 0 || !CanSample(placement) ||
        !CanDraw(source, placement, window) || !HasArea(placement)) {
        return;
    }
    RowDrawer(nullptr, targetWidth, targetHeight, source, placement, window,
              IsOneToOne(placement, window))
        .Sample(out);
}

void DrawSampled(Picture& target, const SampledPicture& sampled, bool replaces,
                 const std::optional<PixelRect>& clip) {
    const Picture& texels = sampled.texels;
    if (texels.Empty() || sampled.left < 0 || sampled.top < 0 ||
        sampled.left + texels.width > target.width || sampled.top + texels.height > target.height) {
        return;
    }
    PixelRect drawn{sampled.left, sampled.top, sampled.left + texels.width,
                    sampled.top + texels.height};
    if (clip) {
        drawn = Intersection(drawn, *clip);
    }
    for (int y = drawn.top; y < drawn.bottom; ++y) {
        PutRow(target, texels.Row(y - sampled.top) + (drawn.left - sampled.left), drawn.left, y,
               drawn.right - drawn.left, replaces);
    }
}

}  // namespace haldor::render
