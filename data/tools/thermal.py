"""Steady and periodic heat conduction through layered constructions.

Steady state: U = 1 / (sum of layer resistances), series layers; framed layers as parallel
paths U = sum(f_i / R_i) over the paths (ASHRAE Handbook - Fundamentals (2009), ch. 27,
parallel-path method).

Periodic state: each layer is a 2x2 transmission matrix for a sinusoidal temperature of
period P (the method of ISO 13786: a homogeneous layer of thickness d, conductivity k,
density rho and heat capacity c has, with kappa = (1 + i) / delta and
delta = sqrt(k P / (pi rho c)),
    [T2, q2] = [[cosh(kappa d), -sinh(kappa d) / (k kappa)],
                [-k kappa sinh(kappa d), cosh(kappa d)]] [T1, q1],
q positive in the direction from face 1 to face 2; a pure resistance R is [[1, -R], [0, 1]]).
With the room side held at a constant temperature, the heat flux into the room per unit
amplitude of the outside (sol-air) temperature is Y = -1 / M12 of the whole construction;
Y -> U as the period grows. A daily sol-air temperature is split into its 24-hour Fourier
harmonics and each is carried through with its own Y: this is the exact periodic solution
for the layered construction, which the classic decrement-and-time-lag method approximates
with the first harmonic alone.

Units: inch-pound throughout (ft, h, Btu, F): k in Btu/(h ft F), rho in lb/ft3,
c in Btu/(lb F), R in h ft2 F/Btu.
"""
import cmath
import math


class Layer:
    """A homogeneous layer (thickness in inches) or, with thickness 0, a pure resistance."""

    def __init__(self, name, r_value, thickness_in=0.0, density=0.0, specific_heat=0.0):
        self.name = name
        self.r = r_value
        self.thickness_ft = thickness_in / 12.0
        self.density = density
        self.specific_heat = specific_heat

    @property
    def massive(self):
        return self.thickness_ft > 0.0 and self.density > 0.0 and self.specific_heat > 0.0

    def matrix(self, period_h):
        if not self.massive or period_h is None:
            return ((1.0, -self.r), (0.0, 1.0))
        if self.r <= 0.0:
            # A thin sheet (steel, membrane): a lumped heat capacity without resistance.
            omega = 2.0 * math.pi / period_h
            return ((1.0, 0.0), (-1j * omega * self.density * self.specific_heat * self.thickness_ft, 1.0))
        k = self.thickness_ft / self.r
        delta = math.sqrt(k * period_h / (math.pi * self.density * self.specific_heat))
        kappa = (1 + 1j) / delta
        x = kappa * self.thickness_ft
        ch, sh = cmath.cosh(x), cmath.sinh(x)
        return ((ch, -sh / (k * kappa)), (-k * kappa * sh, ch))


def _mul(a, b):
    return ((a[0][0] * b[0][0] + a[0][1] * b[1][0], a[0][0] * b[0][1] + a[0][1] * b[1][1]),
            (a[1][0] * b[0][0] + a[1][1] * b[1][0], a[1][0] * b[0][1] + a[1][1] * b[1][1]))


def total_matrix(layers, period_h):
    """Layers listed from the outside (sol-air side) to the room side."""
    m = ((1.0, 0.0), (0.0, 1.0))
    for layer in layers:
        m = _mul(layer.matrix(period_h), m)
    return m


def series_r(layers):
    return sum(layer.r for layer in layers)


def periodic_transmittance(layers, period_h):
    return -1.0 / total_matrix(layers, period_h)[0][1]


def surface_admittance(layers, period_h):
    """Admittance of a slab seen from its first face, the far face adiabatic:
    Y = -M21 / M22 of the layers listed from that face inwards."""
    m = total_matrix(layers, period_h)
    return -m[1][0] / m[1][1]


def harmonics(values):
    """Complex amplitudes c_n (n = 0..12) of 24 hourly values so that
    v(t) = c_0 + sum Re(c_n exp(i 2 pi n t / 24))."""
    n_values = len(values)
    result = []
    for n in range(n_values // 2 + 1):
        s = sum(v * cmath.exp(-2j * math.pi * n * t / n_values) for t, v in enumerate(values))
        s /= n_values
        result.append(s if n in (0, n_values // 2) else 2 * s)
    return result


def periodic_response(values, transfer):
    """Response at the 24 hours to an input given by its hourly values, for a transfer
    function transfer(period_h) (period None = steady state)."""
    c = harmonics(values)
    gains = [transfer(None)] + [transfer(24.0 / n) for n in range(1, len(c))]
    out = []
    for t in range(len(values)):
        v = (gains[0] * c[0]).real
        for n in range(1, len(c)):
            v += (gains[n] * c[n] * cmath.exp(2j * math.pi * n * t / len(values))).real
        out.append(v)
    return out


def decrement_and_lag(layers):
    """First-harmonic decrement factor |Y24| / U and time lag in hours."""
    u = 1.0 / series_r(layers)
    y = periodic_transmittance(layers, 24.0)
    lag = (-cmath.phase(y)) % (2 * math.pi) * 24.0 / (2 * math.pi)
    return abs(y) / u, lag
