in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_baseMap;
uniform vec4 u_baseColor;
uniform float u_time;
uniform float _Aspect;    // width over height of the sea
uniform vec4 _Tint;       // sRGB, may exceed 1
uniform float _Vignette;  // how much the corners darken
uniform float _Caustic;   // strength of the moving light
out vec4 o_color;

// Bright thin lines where two drifting ripple fields cross, as light through a moving surface.
float Caustic(vec2 p, float t) {
    float a = sin(p.x * 5.1 + t * 0.9 + sin(p.y * 3.7 - t * 0.6) * 1.3);
    float b = sin(p.y * 4.6 - t * 0.7 + sin(p.x * 4.2 + t * 0.8) * 1.2);
    float c = sin((p.x + p.y) * 3.3 + t * 0.5);
    float v = 1.0 - abs(a + b + c) / 3.0;
    return pow(v, 6.0);
}

void main() {
    vec4 seabed = texture(u_baseMap, v_uv);
    vec3 tint = SrgbToLinear(max(_Tint.rgb, 0.0));
    vec3 color = seabed.rgb * tint;
    vec2 p = vec2(v_uv.x * max(_Aspect, 0.01), v_uv.y) * 2.0;
    float light = Caustic(p, u_time) + 0.6 * Caustic(p * 1.7 + 3.1, u_time * 1.3);
    color += color * light * _Caustic * 0.55 + vec3(0.02, 0.05, 0.06) * light * _Caustic;
    vec2 d = v_uv - 0.5;
    d.x *= max(_Aspect, 0.01);
    float corner = dot(d, d) / (0.25 * (1.0 + max(_Aspect, 0.01) * max(_Aspect, 0.01)));
    color *= 1.0 - clamp(_Vignette, 0.0, 1.0) * 3.0 * corner;
    o_color = vec4(color, seabed.a * min(_Tint.a, 1.0)) * u_baseColor * v_color;
}
