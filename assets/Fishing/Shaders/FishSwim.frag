in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_baseMap;
uniform vec4 u_baseColor;
out vec4 o_color;

void main() {
    o_color = u_baseColor * texture(u_baseMap, v_uv) * v_color;
}
