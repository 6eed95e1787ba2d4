// A fish picture on its grid, bent by a wave that runs from the nose to the tail. The fish's own
// values come with its vertices; its kind's with the block. Pictures face right: u = 1 is the nose.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_tangent;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in vec4 a_color;
layout(location = 7) in vec4 a_data0;  // amplitude, speed, waves, phase
layout(location = 8) in vec4 a_data1;  // nose, stiffness, flap, bob
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform float u_time;
uniform sampler2D u_baseMap;
uniform vec4 _Extra;   // pulse
uniform vec4 _UVRect;  // the frame's rectangle in its texture
out vec2 v_uv;
out vec4 v_color;

const float TAU = 6.2831853;

void main() {
    vec2 rect = max(_UVRect.zw, vec2(1e-5));
    vec2 size = rect * vec2(textureSize(u_baseMap, 0)) / 100.0;  // the frame in the sprite's units
    vec2 f = clamp((a_uv - _UVRect.xy) / rect, 0.0, 1.0);
    float amplitude = a_data0.x, speed = a_data0.y, waves = a_data0.z, phase = a_data0.w;
    float nose = max(a_data1.x, 0.05), stiffness = a_data1.y, flap = a_data1.z, bob = a_data1.w;
    float beat = TAU * (speed * u_time + phase);
    // Nothing moves ahead of the nose line; a stiff body keeps the bend for its tail.
    float tail = clamp((nose - f.x) / nose, 0.0, 1.0);
    float bend = pow(tail, 1.0 + 3.0 * stiffness);
    float across = amplitude * bend * sin(beat - TAU * waves * tail);
    across += bob * sin(0.5 * beat + 0.7);
    // Fins: the outer edges swing towards the middle and back.
    across += (f.y - 0.5) * size.y * flap * 0.6 * sin(beat + 1.3);
    vec2 local = vec2(0.0, across);
    // Pulse: the body swells and shrinks about its centre.
    local += (f - 0.5) * size * (_Extra.x * (0.5 + 0.5 * sin(beat)));
    vec3 uAxis = a_tangent.xyz;
    vec3 vAxis = cross(normalize(a_normal), uAxis) * a_tangent.w;
    vec4 world = u_model * vec4(a_position, 1.0) + vec4(uAxis * local.x + vAxis * local.y, 0.0);
    v_uv = a_uv;
    v_color = vec4(SrgbToLinear(a_color.rgb), a_color.a);
    gl_Position = u_viewProj * world;
}
