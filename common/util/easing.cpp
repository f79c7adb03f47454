#include "common/util/easing.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kBackC1 = 1.70158;
constexpr double kBackC2 = kBackC1 * 1.525;
constexpr double kBackC3 = kBackC1 + 1;
constexpr double kElasticC4 = 2.0943951023931953;  // 2 pi / 3
constexpr double kElasticC5 = 1.3962634015954636;  // 2 pi / 4.5

double Square(double v) {
    return v * v;
}
double Cube(double v) {
    return v * v * v;
}
double Fourth(double v) {
    return v * v * v * v;
}
double Fifth(double v) {
    return v * v * v * v * v;
}

double EaseInQuad(double t) {
    return Square(t);
}
double EaseOutQuad(double t) {
    return 1 - Square(1 - t);
}
double EaseInOutQuad(double t) {
    return t < 0.5 ? 2 * t * t : 1 - Square(2 - 2 * t) * 0.5;
}

double EaseInCubic(double t) {
    return Cube(t);
}
double EaseOutCubic(double t) {
    return 1 - Cube(1 - t);
}
double EaseInOutCubic(double t) {
    return t < 0.5 ? 4 * Cube(t) : 1 - Cube(2 - 2 * t) * 0.5;
}

double EaseInQuart(double t) {
    return Fourth(t);
}
double EaseOutQuart(double t) {
    return 1 - Fourth(1 - t);
}
double EaseInOutQuart(double t) {
    return t < 0.5 ? 8 * Fourth(t) : 1 - Fourth(2 - 2 * t) * 0.5;
}

double EaseInQuint(double t) {
    return Fifth(t);
}
double EaseOutQuint(double t) {
    return 1 - Fifth(1 - t);
}
double EaseInOutQuint(double t) {
    return t < 0.5 ? 16 * Fifth(t) : 1 - Fifth(2 - 2 * t) * 0.5;
}

double EaseInSine(double t) {
    return 1 - std::cos(t * kPi * 0.5);
}
double EaseOutSine(double t) {
    return std::sin(t * kPi * 0.5);
}
double EaseInOutSine(double t) {
    return (std::cos(t * kPi) - 1) * -0.5;
}

double EaseInExpo(double t) {
    return t == 0 ? 0 : std::pow(2.0, 10 * t - 10);
}
double EaseOutExpo(double t) {
    return t == 1 ? 1 : 1 - std::pow(2.0, -10 * t);
}
double EaseInOutExpo(double t) {
    if (t == 0) {
        return 0;
    }
    if (t == 1) {
        return 1;
    }
    return t < 0.5 ? std::pow(2.0, 20 * t - 10) * 0.5 : (2 - std::pow(2.0, 10 - 20 * t)) * 0.5;
}

double EaseInCirc(double t) {
    return 1 - std::sqrt(1 - Square(t));
}
double EaseOutCirc(double t) {
    return std::sqrt(1 - Square(t - 1));
}
double EaseInOutCirc(double t) {
    return t < 0.5 ? (1 - std::sqrt(1 - Square(2 * t))) * 0.5
                   : (std::sqrt(1 - Square(2 - 2 * t)) + 1) * 0.5;
}

double EaseInBack(double t) {
    return kBackC3 * Cube(t) - kBackC1 * Square(t);
}
double EaseOutBack(double t) {
    return 1 + kBackC3 * Cube(t - 1) + kBackC1 * Square(t - 1);
}
double EaseInOutBack(double t) {
    if (t < 0.5) {
        return Square(2 * t) * (7.189819 * t - kBackC2) * 0.5;
    }
    const double u = 2 * t - 2;
    return (Square(u) * (3.5949095 * u + kBackC2) + 2) * 0.5;
}

double EaseInElastic(double t) {
    if (t == 0) {
        return 0;
    }
    if (t == 1) {
        return 1;
    }
    return -std::pow(2.0, 10 * t - 10) * std::sin((10 * t - 10.75) * kElasticC4);
}
double EaseOutElastic(double t) {
    if (t == 0) {
        return 0;
    }
    if (t == 1) {
        return 1;
    }
    return std::pow(2.0, -10 * t) * std::sin((10 * t - 0.75) * kElasticC4) + 1;
}
double EaseInOutElastic(double t) {
    if (t == 0) {
        return 0;
    }
    if (t == 1) {
        return 1;
    }
    const double s = std::sin((20 * t - 11.125) * kElasticC5);
    return t < 0.5 ? std::pow(2.0, 20 * t - 10) * s * -0.5
                   : std::pow(2.0, 10 - 20 * t) * s * 0.5 + 1;
}

// The out-bounce curve: four parabolas, each break point a strict "below" test.
double Bounce(double t) {
    constexpr double n = 7.5625;
    if (t < 0.36363636363636365) {
        return n * Square(t);
    }
    if (t < 0.7272727272727273) {
        return n * Square(t - 0.5454545454545454) + 0.75;
    }
    if (t < 0.9090909090909091) {
        return n * Square(t - 0.8181818181818182) + 0.9375;
    }
    return n * Square(t - 0.9545454545454546) + 0.984375;
}

double EaseInBounce(double t) {
    return 1 - Bounce(1 - t);
}
double EaseOutBounce(double t) {
    return Bounce(t);
}
double EaseInOutBounce(double t) {
    return t < 0.5 ? (1 - Bounce(1 - 2 * t)) * 0.5 : (Bounce(2 * t - 1) + 1) * 0.5;
}

}  // namespace

EasingFunctionTable::EasingFunctionTable()
    : curves_{
          {"easeInQuad", EaseInQuad},
          {"easeOutQuad", EaseOutQuad},
          {"easeInOutQuad", EaseInOutQuad},
          {"easeInCubic", EaseInCubic},
          {"easeOutCubic", EaseOutCubic},
          {"easeInOutCubic", EaseInOutCubic},
          {"easeInQuart", EaseInQuart},
          {"easeOutQuart", EaseOutQuart},
          {"easeInOutQuart", EaseInOutQuart},
          {"easeInQuint", EaseInQuint},
          {"easeOutQuint", EaseOutQuint},
          {"easeInOutQuint", EaseInOutQuint},
          {"easeInSine", EaseInSine},
          {"easeOutSine", EaseOutSine},
          {"easeInOutSine", EaseInOutSine},
          {"easeInExpo", EaseInExpo},
          {"easeOutExpo", EaseOutExpo},
          {"easeInOutExpo", EaseInOutExpo},
          {"easeInCirc", EaseInCirc},
          {"easeOutCirc", EaseOutCirc},
          {"easeInOutCirc", EaseInOutCirc},
          {"easeInBack", EaseInBack},
          {"easeOutBack", EaseOutBack},
          {"easeInOutBack", EaseInOutBack},
          {"easeInElastic", EaseInElastic},
          {"easeOutElastic", EaseOutElastic},
          {"easeInOutElastic", EaseInOutElastic},
          {"easeInBounce", EaseInBounce},
          {"easeOutBounce", EaseOutBounce},
          {"easeInOutBounce", EaseInOutBounce},
      } {}

EasingCurve EasingFunctionTable::Find(std::string_view name) const {
    const auto found = curves_.find(name);
    return found == curves_.end() ? nullptr : found->second;
}

const EasingFunctionTable& GetEasingFunctionTable() {
    static const EasingFunctionTable table;
    return table;
}
