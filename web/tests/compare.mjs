// What "the same output" means between the browser and the desktop tool.
// The browser's C library computes sine, cosine, arc tangent and hypot with
// other roundings than glibc's in a few per cent of calls, one unit in the
// last place of a double: a projected corner can differ in its 17th digit
// (about 1e-10 m). Everything else (numbers, names, layout, bytes of text)
// must be equal.
import { execFileSync } from 'node:child_process';

// Two texts equal but for the last digits of numbers that differ by at most
// two units in the last place.
export function sameButLastBits(a, b) {
  const number = /-?\d+(?:\.\d+)?(?:e[+-]?\d+)?/gi;
  if (a.replace(number, '#') !== b.replace(number, '#')) return false;
  const na = a.match(number) || [], nb = b.match(number) || [];
  return na.every((x, i) => {
    if (x === nb[i]) return true;
    const u = Number(x), v = Number(nb[i]);
    return Math.abs(u - v) <= 2 * Number.EPSILON * Math.max(Math.abs(u), Math.abs(v));
  });
}

// A file as text to compare: a workbook as its cells read by xlrd (a reader
// we did not write), any other file as it is.
export function comparable(name, bytes) {
  if (!name.endsWith('.xls')) return Buffer.from(bytes).toString('latin1');
  const dump = 'import sys, xlrd\nb = xlrd.open_workbook(file_contents=sys.stdin.buffer.read())\n'
    + 'for s in b.sheets():\n    for r in range(s.nrows): print(repr(s.row_values(r)))';
  return execFileSync('/usr/bin/python3', ['-c', dump], { input: Buffer.from(bytes) }).toString();
}
