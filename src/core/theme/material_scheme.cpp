/*
 * Converts colours between 0xAARRGGBB and hue/chroma/tone. Going forward, linearized sRGB becomes
 * XYZ, hue and chroma come from CAM16 under one fixed set of viewing conditions, and tone is CIE
 * L*. Going back, toArgb bisects CAM16 lightness J until luminance matches the tone, then bisects
 * chroma until linear sRGB fits the gamut. fromSeed builds tonal palettes from a seed's hue and
 * picks a light or dark tone for each colour role.
 */
#include "core/theme/material_scheme.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace corvane {

namespace {

constexpr double kPi = 3.14159265358979323846;
using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

Vec3 mul(const Mat3 &m, const Vec3 &v)
{
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
        m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

constexpr Mat3 kSrgbToXyz {
    {{0.41233895, 0.35762064, 0.18051042}, {0.2126, 0.7152, 0.0722}, {0.01932141, 0.11916382, 0.95034478}}};
constexpr Mat3 kXyzToSrgb {{{3.2413774792388685, -1.5376652402851851, -0.49885366846268053},
    {-0.9691452513005321, 1.8758853451067872, 0.04156585616912061},
    {0.05562093689691305, -0.20395524564742123, 1.0571799111220335}}};
constexpr Mat3 kXyzToCam16 {
    {{0.401288, 0.650173, -0.051461}, {-0.250268, 1.204414, 0.045854}, {-0.002079, 0.048952, 0.953127}}};
constexpr Mat3 kCam16ToXyz {{{1.8620678, -1.0112547, 0.14918678}, {0.38752654, 0.62144744, -0.00897398},
    {-0.01584150, -0.03412294, 1.0499644}}};
constexpr Vec3 kWhitePoint {95.047, 100.0, 108.883};

double linearized(int component)
{
    // The sRGB transfer curve, scaled to 0..100 so that white matches the white point's Y of 100:
    // component 255 gives 1.0, then 100.
    const double normalized = component / 255.0;
    const double linear = normalized <= 0.040449936 ? normalized / 12.92 : std::pow((normalized + 0.055) / 1.055, 2.4);
    return linear * 100.0;
}

int delinearized(double component)
{
    const double normalized = component / 100.0;
    const double value = normalized <= 0.0031308 ? normalized * 12.92 : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    // Rounding and then clamping maps linear values just outside 0..100, which inGamut's tolerance
    // admits, onto 0 or 255.
    return std::clamp(static_cast<int>(std::lround(value * 255.0)), 0, 255);
}

double labF(double t)
{
    constexpr double e = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    // e and kappa are the CIE constants of the L* curve: a cube root above e, and a straight line
    // below it for very dark values.
    return t > e ? std::cbrt(t) : (kappa * t + 16) / 116;
}

double labInvF(double ft)
{
    constexpr double e = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    const double ft3 = ft * ft * ft;
    return ft3 > e ? ft3 : (116 * ft - 16) / kappa;
}

double yFromLstar(double lstar)
{
    // L* 50 gives 66/116 ≈ 0.569, cubed ≈ 0.1842, so Y ≈ 18.42. lstarFromY(100) gives 116 × 1 − 16
    // = 100.
    return 100.0 * labInvF((lstar + 16.0) / 116.0);
}
double lstarFromY(double y)
{
    return 116.0 * labF(y / 100.0) - 16.0;
}

Vec3 xyzFromArgb(Argb argb)
{
    // Bits 16, 8 and 0 hold red, green and blue; the alpha byte is ignored.
    const Vec3 linear {linearized((argb >> 16) & 0xFF), linearized((argb >> 8) & 0xFF), linearized(argb & 0xFF)};
    return mul(kSrgbToXyz, linear);
}

// Standard viewing conditions: sRGB white, a mid-grey background (L* 50),
// average surround.
struct ViewingConditions {
    double n, aw, nbb, ncb, c, nc, fl, flRoot, z;
    Vec3 rgbD;

    static const ViewingConditions &standard()
    {
        // A function-local static is initialized once, on first use, so these parameters are
        // computed a single time for every conversion.
        static const ViewingConditions vc = make();
        return vc;
    }

    static ViewingConditions make()
    {
        ViewingConditions vc {};
        // With Y ≈ 18.42 at L* 50, this is about 63.66 × 0.1842 ≈ 11.73.
        const double adaptingLuminance = (200.0 / kPi) * yFromLstar(50.0) / 100.0;
        const double f = 1.0; // average surround
        vc.c = 0.69;
        vc.nc = f;
        const Vec3 rgbW = mul(kXyzToCam16, kWhitePoint);
        double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
        d = std::clamp(d, 0.0, 1.0);
        for (int i = 0; i < 3; ++i)
            vc.rgbD[i] = d * (100.0 / rgbW[i]) + 1.0 - d;
        const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
        const double k4 = k * k * k * k;
        const double k4F = 1.0 - k4;
        vc.fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
        vc.flRoot = std::pow(vc.fl, 0.25);
        // n is the background luminance relative to white, about 0.1842 here. It feeds z, nbb and
        // the chroma exponent.
        vc.n = yFromLstar(50.0) / kWhitePoint[1];
        vc.z = 1.48 + std::sqrt(vc.n);
        vc.nbb = 0.725 / std::pow(vc.n, 0.2);
        vc.ncb = vc.nbb;
        Vec3 rgbA;
        for (int i = 0; i < 3; ++i) {
            const double factor = std::pow(vc.fl * vc.rgbD[i] * rgbW[i] / 100.0, 0.42);
            rgbA[i] = 400.0 * factor / (factor + 27.13);
        }
        vc.aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * vc.nbb;
        return vc;
    }
};

struct Cam {
    double hue, chroma, j;
};

Cam camFromXyz(const Vec3 &xyz)
{
    const ViewingConditions &vc = ViewingConditions::standard();
    const Vec3 rgbC = mul(kXyzToCam16, xyz);
    Vec3 rgbA;
    for (int i = 0; i < 3; ++i) {
        const double d = vc.rgbD[i] * rgbC[i];
        const double af = std::pow(vc.fl * std::abs(d) / 100.0, 0.42);
        // The compression works on the magnitude and then restores the sign, so negative cone
        // responses stay negative instead of making pow return NaN.
        rgbA[i] = (d < 0 ? -1.0 : 1.0) * 400.0 * af / (af + 27.13);
    }
    const double a = (11.0 * rgbA[0] - 12.0 * rgbA[1] + rgbA[2]) / 11.0;
    const double b = (rgbA[0] + rgbA[1] - 2.0 * rgbA[2]) / 9.0;
    const double u = (20.0 * rgbA[0] + 20.0 * rgbA[1] + 21.0 * rgbA[2]) / 20.0;
    const double p2 = (40.0 * rgbA[0] + 20.0 * rgbA[1] + rgbA[2]) / 20.0;
    double hue = std::atan2(b, a) * 180.0 / kPi;
    // atan2 gives −180..180; these steps fold the hue into 0 ≤ hue < 360.
    if (hue < 0)
        hue += 360.0;
    if (hue >= 360.0)
        hue -= 360.0;
    const double ac = p2 * vc.nbb;
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
    const double eHue = 0.25 * (std::cos(huePrime * kPi / 180.0 + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
    const double t = p1 * std::hypot(a, b) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    // Chroma scales with the square root of J, so a colour with J 0 has chroma 0.
    return {hue, alpha * std::sqrt(j / 100.0), j};
}

Vec3 xyzFromCam(double hue, double chroma, double j)
{
    const ViewingConditions &vc = ViewingConditions::standard();
    // The test avoids dividing by zero at J 0.
    const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
    const double t = std::pow(alpha / std::pow(1.64 - std::pow(0.29, vc.n), 0.73), 1.0 / 0.9);
    const double hRad = hue * kPi / 180.0;
    const double eHue = 0.25 * (std::cos(hRad + 2.0) + 3.8);
    const double ac = vc.aw * std::pow(j / 100.0, 1.0 / vc.c / vc.z);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double p2 = ac / vc.nbb;
    const double hSin = std::sin(hRad);
    const double hCos = std::cos(hRad);
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
    const double a = gamma * hCos;
    const double b = gamma * hSin;
    const Vec3 rgbA {(460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0, (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
        (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0};
    Vec3 rgbF;
    for (int i = 0; i < 3; ++i) {
        // Above 400 the denominator turns negative. The max keeps base non-negative so the
        // fractional power does not give NaN.
        const double base = std::max(0.0, 27.13 * std::abs(rgbA[i]) / (400.0 - std::abs(rgbA[i])));
        const double c = (rgbA[i] < 0 ? -1.0 : 1.0) * (100.0 / vc.fl) * std::pow(base, 1.0 / 0.42);
        rgbF[i] = c / vc.rgbD[i];
    }
    return mul(kCam16ToXyz, rgbF);
}

Argb argbFromLinear(const Vec3 &linear)
{
    // Alpha is always 0xFF, so every generated colour is opaque.
    return 0xFF000000u | (Argb(delinearized(linear[0])) << 16) | (Argb(delinearized(linear[1])) << 8)
        | Argb(delinearized(linear[2]));
}

// The J at which (hue, chroma) reaches the luminance `targetY`: Y grows with J.
double solveJ(double hue, double chroma, double targetY)
{
    // Forty halvings of 0..100 leave an interval of 100 / 2^40, about 9e-11. If targetY is out of
    // reach, the bounds close in on 0 or 100.
    double low = 0.0, high = 100.0;
    for (int i = 0; i < 40; ++i) {
        const double mid = (low + high) / 2.0;
        if (xyzFromCam(hue, chroma, mid)[1] < targetY)
            low = mid;
        else
            high = mid;
    }
    return (low + high) / 2.0;
}

bool inGamut(const Vec3 &linear)
{
    constexpr double eps = 0.01;
    // The negated range test also rejects NaN, which fails every comparison. The 0.01 tolerance is
    // on the 0..100 linear scale.
    for (double v : linear)
        if (!(v >= -eps && v <= 100.0 + eps))
            return false;
    return true;
}

} // namespace

double lstarFromArgb(Argb argb)
{
    return lstarFromY(xyzFromArgb(argb)[1]);
}

Hct Hct::fromArgb(Argb argb)
{
    const Cam cam = camFromXyz(xyzFromArgb(argb));
    return {cam.hue, cam.chroma, lstarFromArgb(argb)};
}

Argb Hct::toArgb(double hue, double chroma, double tone)
{
    // Tones at the ends skip the search and give pure black or white, whatever the hue and chroma.
    if (tone <= 0.0001)
        return 0xFF000000;
    if (tone >= 99.9999)
        return 0xFFFFFFFF;
    const double targetY = yFromLstar(tone);
    // J is solved again for each chroma, because at a fixed J a change in chroma also moves Y.
    // This way each candidate keeps the requested tone.
    auto linearAt = [&](double c) { return mul(kXyzToSrgb, xyzFromCam(hue, c, solveJ(hue, c, targetY))); };

    Vec3 best = linearAt(0.0);
    const Vec3 full = linearAt(chroma);
    if (inGamut(full))
        return argbFromLinear(full);
    // Largest chroma that still fits; the grey at chroma 0 always does.
    double low = 0.0, high = chroma;
    // 24 halvings narrow chroma to the request / 2^24, about 2.9e-6 for 48. best holds the last
    // midpoint that fit, or the chroma-0 colour if none did.
    for (int i = 0; i < 24; ++i) {
        const double mid = (low + high) / 2.0;
        const Vec3 candidate = linearAt(mid);
        if (inGamut(candidate)) {
            low = mid;
            best = candidate;
        } else {
            high = mid;
        }
    }
    return argbFromLinear(best);
}

ColorScheme ColorScheme::fromSeed(Argb seed, bool dark)
{
    const Hct hct = Hct::fromArgb(seed);
    // The primary chroma is at least 48, so a greyish seed still gives a coloured primary. The
    // secondary and neutral palettes keep the seed's hue at fixed low chroma.
    const TonalPalette a1 {hct.hue, std::max(48.0, hct.chroma)};
    const TonalPalette a2 {hct.hue, 16.0};
    // fmod wraps the shifted hue: a seed hue of 330 gives a tertiary hue of 30.
    const TonalPalette a3 {std::fmod(hct.hue + 60.0, 360.0), 24.0};
    const TonalPalette n1 {hct.hue, 4.0};
    const TonalPalette n2 {hct.hue, 8.0};
    const TonalPalette err {25.0, 84.0};

    ColorScheme s {};
    s.dark = dark;
    // pick returns the first tone in light mode and the second in dark mode; primary, for example,
    // is tone 40 light and 80 dark.
    auto pick = [dark](double light, double darkTone) { return dark ? darkTone : light; };
    s.primary = a1.tone(pick(40, 80));
    s.onPrimary = a1.tone(pick(100, 20));
    s.primaryContainer = a1.tone(pick(90, 30));
    s.onPrimaryContainer = a1.tone(pick(10, 90));
    s.secondary = a2.tone(pick(40, 80));
    s.onSecondary = a2.tone(pick(100, 20));
    s.secondaryContainer = a2.tone(pick(90, 30));
    s.onSecondaryContainer = a2.tone(pick(10, 90));
    s.tertiary = a3.tone(pick(40, 80));
    s.onTertiary = a3.tone(pick(100, 20));
    s.tertiaryContainer = a3.tone(pick(90, 30));
    s.onTertiaryContainer = a3.tone(pick(10, 90));
    s.error = err.tone(pick(40, 80));
    s.onError = err.tone(pick(100, 20));
    s.errorContainer = err.tone(pick(90, 30));
    s.onErrorContainer = err.tone(pick(10, 90));
    s.background = n1.tone(pick(98, 6));
    s.onBackground = n1.tone(pick(10, 90));
    s.surface = n1.tone(pick(98, 6));
    s.onSurface = n1.tone(pick(10, 90));
    s.surfaceVariant = n2.tone(pick(90, 30));
    s.onSurfaceVariant = n2.tone(pick(30, 80));
    s.surfaceContainerLowest = n1.tone(pick(100, 4));
    s.surfaceContainerLow = n1.tone(pick(96, 10));
    s.surfaceContainer = n1.tone(pick(94, 12));
    s.surfaceContainerHigh = n1.tone(pick(92, 17));
    s.surfaceContainerHighest = n1.tone(pick(90, 22));
    s.outline = n2.tone(pick(50, 60));
    s.outlineVariant = n2.tone(pick(80, 30));
    // Tone 0 takes toArgb's early exit, so shadow and scrim are opaque black in both modes.
    s.shadow = n1.tone(0);
    s.scrim = n1.tone(0);
    s.inverseSurface = n1.tone(pick(20, 90));
    s.onInverseSurface = n1.tone(pick(95, 20));
    s.inversePrimary = a1.tone(pick(80, 40));
    return s;
}

} // namespace corvane
