// The sea floor: the seabed picture, tinted, with moving caustic light and a vignette.
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in vec4 a_color;
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform vec4 u_baseMapST;
out vec2 v_uv;
out vec4 v_color;

void main() {
    v_uv = a_uv * u_baseMapST.xy + u_baseMapST.zw;
    v_color = vec4(SrgbToLinear(a_color.rgb), a_color.a);
    gl_Position = u_viewProj * (u_model * vec4(a_position, 1.0));
}
