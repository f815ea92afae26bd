"""Glazing, frames and interior shades, broadband at normal incidence.

Methods:
- uncoated pane optics: Fresnel reflection (refractive index 1.526) with absorption along the
  path (solar.pane_optics);
- multilayer solar transmittance and layer absorptances: the net-radiation (adding) method for
  a stack of parallel layers, each with its transmittance and front and back reflectances;
- solar heat gain coefficient: transmittance + sum of the absorbed fractions times the
  inward-flowing fraction of each layer, taken from the thermal resistances between the
  layer and outdoors over the total (EN 410, section 5.4.3, with h_e = 23 and h_i = 8 W/m2K);
- centre-of-glass U: EN 673 (h_e = 25, h_i = 7.7 W/m2K, glass conductivity 1.0 W/mK, gap
  conductance = radiative 4 sigma T_m^3 / (1/e1 + 1/e2 - 1) + gas conductance Nu lambda / s,
  Nu = 0.035 (Gr Pr)^0.38 but at least 1, Delta T 15 K, T_m 283 K; air properties of EN 673
  Table 2: rho 1.232 kg/m3, mu 1.761e-5 kg/ms, lambda 2.496e-2 W/mK, c 1.008e3 J/kgK;
  uncoated glass corrected emissivity 0.837);
- whole window: area weighting of ISO 10077-1, U_w = ((1 - f) U_g + f U_f + l_g psi / A_w),
  frame fraction f, linear transmittance psi of the glass edge over the glass perimeter l_g of
  the ISO 10077-1 reference window (1.23 m x 1.48 m).
SI inside this module; callers convert with W_PER_M2K_TO_IP.
"""
import math

import solar

W_PER_M2K_TO_IP = 1.0 / 5.678263  # Btu/(h ft2 F) per W/(m2 K)
SIGMA = 5.670e-8
GLASS_EMISSIVITY = 0.837
PANE_THICKNESS_M = 0.003175   # 1/8 in.
GAP_M = 0.0127                # 1/2 in. air gap
AIR = dict(rho=1.232, mu=1.761e-5, lam=2.496e-2, c=1.008e3)
H_E_U, H_I_U = 25.0, 7.7
H_E_G, H_I_G = 23.0, 8.0


class Layer:
    def __init__(self, tau, rho_f, rho_b=None):
        self.tau = tau
        self.rho_f = rho_f
        self.rho_b = rho_f if rho_b is None else rho_b

    @property
    def alpha_f(self):
        return 1.0 - self.tau - self.rho_f

    @property
    def alpha_b(self):
        return 1.0 - self.tau - self.rho_b


def pane(kl):
    """An uncoated pane of the reference glass with absorption KL, at normal incidence."""
    t, a = solar.pane_optics(1.0, kl)
    return Layer(t, 1.0 - t - a)


def kl_for_transmittance(target):
    lo, hi = 0.0, 10.0
    for _ in range(80):
        mid = 0.5 * (lo + hi)
        if solar.pane_optics(1.0, mid)[0] > target:
            lo = mid
        else:
            hi = mid
    return 0.5 * (lo + hi)


def multilayer(layers):
    """Net radiation through layers listed from outside in: (transmittance, absorptances)."""
    n = len(layers)
    # Unknowns F_1..F_n (inward flux after layer j) and B_0..B_{n-1} (outward flux before
    # layer j+1); F_0 = 1 incident, B_n = 0. Gauss-Seidel converges since reflectances < 1.
    f = [1.0] + [0.0] * n
    b = [0.0] * (n + 1)
    for _ in range(2000):
        for j in range(1, n + 1):
            lay = layers[j - 1]
            f[j] = lay.tau * f[j - 1] + lay.rho_b * b[j]
        for j in range(n, 0, -1):
            lay = layers[j - 1]
            b[j - 1] = lay.rho_f * f[j - 1] + lay.tau * b[j]
    absorbed = [layers[j - 1].alpha_f * f[j - 1] + layers[j - 1].alpha_b * b[j] for j in range(1, n + 1)]
    return f[n], absorbed


def gap_conductance(e1, e2, width=GAP_M, gas=AIR, delta_t=15.0, t_mean=283.0):
    h_r = 4.0 * SIGMA * t_mean ** 3 / (1.0 / e1 + 1.0 / e2 - 1.0)
    gr = 9.81 * width ** 3 * delta_t * gas["rho"] ** 2 / (t_mean * gas["mu"] ** 2)
    pr = gas["mu"] * gas["c"] / gas["lam"]
    nu = max(1.0, 0.035 * (gr * pr) ** 0.38)
    return h_r + nu * gas["lam"] / width


def gap_emissivities(panes, low_e):
    """Emissivities facing each gap; a low-e coating (0.10) on the outward face of every pane
    but the first (surface 3 of a double unit, surfaces 3 and 5 of a triple)."""
    result = []
    for g in range(panes - 1):
        result.append((GLASS_EMISSIVITY, 0.10 if low_e else GLASS_EMISSIVITY))
    return result


def centre_u(panes, low_e=False, h_e=H_E_U, h_i=H_I_U):
    r = 1.0 / h_e + 1.0 / h_i + panes * PANE_THICKNESS_M / 1.0
    for e1, e2 in gap_emissivities(panes, low_e):
        r += 1.0 / gap_conductance(e1, e2)
    return 1.0 / r


def glazing_shgc(pane_layers, low_e=False, room_layers=(), room_layer_inward=1.0):
    """SHGC of the panes (outside first) with optional interior shade layers, whose absorbed
    radiation is taken to enter the room with the fraction room_layer_inward."""
    layers = list(pane_layers) + list(room_layers)
    tau, absorbed = multilayer(layers)
    n = len(pane_layers)
    gaps = [1.0 / gap_conductance(e1, e2) for e1, e2 in gap_emissivities(n, low_e)]
    r_total = 1.0 / H_E_G + sum(gaps) + 1.0 / H_I_G
    shgc = tau
    r_out = 1.0 / H_E_G
    for j in range(n):
        shgc += absorbed[j] * r_out / r_total
        if j < len(gaps):
            r_out += gaps[j]
    for a in absorbed[n:]:
        shgc += a * room_layer_inward
    return shgc


REFERENCE_WINDOW = (1.23, 1.48)


def glass_edge_per_area(frame_fraction):
    w, h = REFERENCE_WINDOW
    s = math.sqrt(1.0 - frame_fraction)
    return 2.0 * (w + h) * s / (w * h)


def window_u(u_glass, u_frame, psi, frame_fraction):
    return (1.0 - frame_fraction) * u_glass + frame_fraction * u_frame + psi * glass_edge_per_area(frame_fraction)


def window_shgc(g_glass, u_frame, frame_fraction, frame_absorptance=0.5):
    return (1.0 - frame_fraction) * g_glass + frame_fraction * frame_absorptance * u_frame / H_E_G
