"""Constructions as parallel heat-flow paths of series layers, with their steady U-value and
their cooling load temperature differences."""
import cltd
import materials as m
import thermal
from thermal import Layer


class Assembly:
    def __init__(self, paths, inside, outside_winter=m.OUTSIDE_WINTER, outside_summer=m.OUTSIDE_SUMMER,
                 inside_summer=None):
        """paths: [(area fraction, [layers outside first])]; inside: inside surface resistance
        (inside_summer, when given, replaces it for the cooling calculation)."""
        self.paths = paths
        self.inside = inside
        self.inside_summer = inside if inside_summer is None else inside_summer
        self.outside_winter = outside_winter
        self.outside_summer = outside_summer

    def path_r(self, layers, outside):
        return outside + thermal.series_r(layers) + self.inside

    @property
    def u(self):
        return sum(f / self.path_r(layers, self.outside_winter) for f, layers in self.paths)

    def summer_layers(self, layers):
        return [Layer("outside film", self.outside_summer)] + layers + [Layer("inside film", self.inside_summer)]

    def cltd_profile(self, outside_temperatures, u_reference=None):
        u_ref = self.u if u_reference is None else u_reference
        total = [0.0] * 24
        for f, layers in self.paths:
            profile = cltd.cltd_profile(self.summer_layers(layers), 1.0, outside_temperatures)
            total = [t + f * p for t, p in zip(total, profile)]
        return [t / u_ref for t in total]

    def time_lag(self):
        """Time lag (h) of the area-weighted first harmonic of the heat flux."""
        import cmath
        import math
        y = sum(f * thermal.periodic_transmittance(self.summer_layers(layers), 24.0) for f, layers in self.paths)
        return (-cmath.phase(y)) % (2 * math.pi) * 24.0 / (2 * math.pi)

    def layer_record(self):
        """Paths as "fraction:R+R+...;..." with the winter films included, for the layer test."""
        parts = []
        for f, layers in self.paths:
            rs = [self.outside_winter] + [layer.r for layer in layers] + [self.inside]
            parts.append(f"{f:g}:" + "+".join(f"{r:.4f}".rstrip("0").rstrip(".") or "0" for r in rs))
        return ";".join(parts)
