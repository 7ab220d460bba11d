// How the player's frames reach its canvas. With WebGL 2 the frame goes to the GPU as it
// is kept, a byte of palette index a pixel, and the 256 colours as a second texture that a
// fragment shader looks each pixel up in: only the rows that changed are uploaded, and
// only when something changed is anything drawn, so a scroller moving a band of rows costs
// a fraction of a whole RGBA picture. Otherwise the frame is drawn as RGBA into a 2D
// canvas, again only the rows that changed.
// WebGL is chosen only where a GPU draws it: drawn by the CPU instead (SwiftShader,
// llvmpipe), and composited by the CPU, every frame is read back from it, which costs more
// than the 2D canvas.
// Both show the same pixels: the colours pass through unchanged, and the canvas is the
// frame's native size (the page scales it with CSS). The canvas is the page's own, or the
// OffscreenCanvas a worker draws it through (player-run.js).

const VERTEX_SHADER = `#version 300 es
in vec2 corner;
void main() { gl_Position = vec4(corner, 0.0, 1.0); }`;

// Exact lookups by whole texel coordinates: no filtering, no rounding to go wrong.
const FRAGMENT_SHADER = `#version 300 es
precision highp float;
precision highp int;
uniform highp usampler2D indices;
uniform highp sampler2D palette;
uniform int rows;
out vec4 colour;
void main() {
  ivec2 at = ivec2(gl_FragCoord.xy);
  uint index = texelFetch(indices, ivec2(at.x, rows - 1 - at.y), 0).r;
  colour = texelFetch(palette, ivec2(int(index), 0), 0);
}`;

class GlView {
  static create(canvas) {
    const gl = canvas.getContext('webgl2', {
      alpha: false, antialias: false, depth: false, stencil: false,
      premultipliedAlpha: false, preserveDrawingBuffer: false, powerPreference: 'low-power',
    });
    if (!gl) return null;
    const view = new GlView(canvas, gl);
    return view.setUp() ? view : null;
  }

  constructor(canvas, gl) {
    this.canvas = canvas;
    this.gl = gl;
    this.name = 'webgl2';
    this.width = 0;
    this.height = 0;
    // A lost context comes back empty: everything is uploaded again then.
    canvas.addEventListener('webglcontextlost', (event) => event.preventDefault());
    canvas.addEventListener('webglcontextrestored', () => { this.setUp(); this.width = 0; });
  }

  setUp() {
    const gl = this.gl;
    const shader = (type, source) => {
      const s = gl.createShader(type);
      gl.shaderSource(s, source);
      gl.compileShader(s);
      return s;
    };
    const program = gl.createProgram();
    gl.attachShader(program, shader(gl.VERTEX_SHADER, VERTEX_SHADER));
    gl.attachShader(program, shader(gl.FRAGMENT_SHADER, FRAGMENT_SHADER));
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return false;
    gl.useProgram(program);
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
    const corner = gl.getAttribLocation(program, 'corner');
    gl.enableVertexAttribArray(corner);
    gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
    const texture = (unit, name) => {
      gl.activeTexture(gl.TEXTURE0 + unit);
      gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
      for (const p of [gl.TEXTURE_MIN_FILTER, gl.TEXTURE_MAG_FILTER]) gl.texParameteri(gl.TEXTURE_2D, p, gl.NEAREST);
      for (const p of [gl.TEXTURE_WRAP_S, gl.TEXTURE_WRAP_T]) gl.texParameteri(gl.TEXTURE_2D, p, gl.CLAMP_TO_EDGE);
      gl.uniform1i(gl.getUniformLocation(program, name), unit);
    };
    texture(0, 'indices');
    texture(1, 'palette');
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, 256, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
    gl.activeTexture(gl.TEXTURE0);
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    this.rowsAt = gl.getUniformLocation(program, 'rows');
    return true;
  }

  // Shows the core's frame: uploads what changed since the last call and draws. False when
  // there is no frame.
  draw(core) {
    const gl = this.gl;
    const { width, height } = core.size;
    if (width === 0 || height === 0) return false;
    const changes = core.takeChanges();
    let first = changes.firstRow, end = changes.endRow, palette = changes.palette;
    if (width !== this.width || height !== this.height) {
      this.width = this.canvas.width = width;
      this.height = this.canvas.height = height;
      gl.viewport(0, 0, width, height);
      gl.uniform1i(this.rowsAt, height);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.R8UI, width, height, 0, gl.RED_INTEGER, gl.UNSIGNED_BYTE, null);
      first = 0;
      end = height;
      palette = true;
    }
    if (end > first) {
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, first, width, end - first, gl.RED_INTEGER, gl.UNSIGNED_BYTE,
        core.indices(first, end));
    }
    if (palette) {
      gl.activeTexture(gl.TEXTURE1);
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, 256, 1, gl.RGBA, gl.UNSIGNED_BYTE, core.palette());
      gl.activeTexture(gl.TEXTURE0);
    }
    // The drawing buffer is handed to the page's compositor and starts empty again: each
    // frame is drawn whole, from the textures, which is cheap.
    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    return true;
  }

  // The frame as shown, RGBA, top row first.
  pixels() {
    const gl = this.gl, width = this.width, height = this.height;
    if (width === 0) return null;
    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    const upsideDown = new Uint8Array(width * height * 4);
    gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, upsideDown);
    const image = new ImageData(width, height);
    const rowBytes = width * 4;
    for (let y = 0; y < height; ++y) {
      image.data.set(upsideDown.subarray((height - 1 - y) * rowBytes, (height - y) * rowBytes), y * rowBytes);
    }
    return image;
  }
}

class CanvasView {
  constructor(canvas) {
    this.canvas = canvas;
    this.context = canvas.getContext('2d', { alpha: false });
    this.name = '2d';
  }

  draw(core) {
    const { width, height } = core.size;
    if (width === 0 || height === 0) return false;
    const image = core.imageData();
    const changes = core.takeChanges();
    // New colours change every pixel's RGBA.
    let [first, end] = changes.palette ? [0, height] : [changes.firstRow, changes.endRow];
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
      first = 0;
      end = height;
    }
    if (end > first) this.context.putImageData(image, 0, 0, 0, first, width, end - first);
    return true;
  }

  pixels() {
    return this.context.getImageData(0, 0, this.canvas.width, this.canvas.height);
  }
}

// SwiftShader (Chromium), Mesa's CPU drivers, Windows' WARP.
const SOFTWARE_RENDERERS = /swiftshader|llvmpipe|softpipe|software|basic render/i;
let gpuDrawsWebgl = null;  // asked once a page or worker

// True when the browser's WebGL 2 runs on a GPU, as far as it tells.
function webglOnGpu() {
  if (gpuDrawsWebgl === null) {
    // A worker has no document; a page may have no OffscreenCanvas.
    const probe = globalThis.document ? document.createElement('canvas') : new OffscreenCanvas(1, 1);
    const gl = probe.getContext('webgl2');
    const info = gl?.getExtension('WEBGL_debug_renderer_info');
    const renderer = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : '';
    gpuDrawsWebgl = gl !== null && !SOFTWARE_RENDERERS.test(renderer);
    gl?.getExtension('WEBGL_lose_context')?.loseContext();
  }
  return gpuDrawsWebgl;
}

// The view for `canvas`, by `choice`: 'webgl' (WebGL 2 wherever there is one), '2d', or
// anything else for WebGL 2 where a GPU draws it. The 2D canvas where WebGL 2 is missing.
export function createFrameView(canvas, choice) {
  const webgl = choice === 'webgl' || (choice !== '2d' && webglOnGpu());
  return (webgl && GlView.create(canvas)) || new CanvasView(canvas);
}
