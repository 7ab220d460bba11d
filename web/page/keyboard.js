// The browser's key codes (KeyboardEvent.code: where the key lies, whatever the layout) as
// the names the player's keys go by (those of --keys).

const NAMED = {
  Escape: 'esc', Minus: 'minus', Equal: 'equals', Backspace: 'backspace', Tab: 'tab',
  BracketLeft: 'left-bracket', BracketRight: 'right-bracket', Enter: 'enter',
  ControlLeft: 'ctrl', Semicolon: 'semicolon', Quote: 'quote', Backquote: 'backquote',
  ShiftLeft: 'left-shift', Backslash: 'backslash', Comma: 'comma', Period: 'period',
  Slash: 'slash', ShiftRight: 'right-shift', NumpadMultiply: 'kp-multiply', AltLeft: 'alt',
  Space: 'space', CapsLock: 'caps-lock', NumLock: 'num-lock', ScrollLock: 'scroll-lock',
  NumpadSubtract: 'kp-minus', NumpadAdd: 'kp-plus', NumpadDecimal: 'kp-period',
  NumpadEnter: 'kp-enter', ControlRight: 'right-ctrl', NumpadDivide: 'kp-divide',
  AltRight: 'right-alt', Home: 'home', ArrowUp: 'up', PageUp: 'page-up', ArrowLeft: 'left',
  ArrowRight: 'right', End: 'end', ArrowDown: 'down', PageDown: 'page-down',
  Insert: 'insert', Delete: 'delete',
};

// The key's name, or null for a key the PC keyboard lacks.
export function keyNameOf(code) {
  if (code in NAMED) return NAMED[code];
  const match = /^(Key|Digit|Numpad|F)(\w+)$/.exec(code);
  if (!match) return null;
  const [, kind, rest] = match;
  if (kind === 'Key' && /^[A-Z]$/.test(rest)) return rest.toLowerCase();
  if (kind === 'Digit' && /^\d$/.test(rest)) return rest;
  if (kind === 'Numpad' && /^\d$/.test(rest)) return `kp-${rest}`;
  if (kind === 'F' && /^\d+$/.test(rest)) return `f${rest}`;
  return null;
}
