// The 2θ of the reflections, for the page's plot only (the saved files are the tool's): read in
// the worker from the reflection list of the TOPAS output, the lines after the first
// "load hkl_m_d_th2 I" outside a comment, each "h k l m d 2θ ...". The places of the keyword are
// noted while the tool's first pass reads the file (keywordFinder), so that afterwards only the
// list itself is read, whatever the size of the matrix before it.

'use strict';

const kListKeyword = 'load hkl_m_d_th2 I';
const kKeywordBytes = new TextEncoder().encode('hkl_m_d_th2');
// The list is read in pieces of this size; a line of the list is far shorter.
const kListPiece = 1 << 20;

// Notes where "hkl_m_d_th2" starts in the slices shown to it.
function keywordFinder() {
  const places = new Set();
  return {
    places,
    search(bytes, start) {
      for (let i = bytes.indexOf(kKeywordBytes[0]); i >= 0; i = bytes.indexOf(kKeywordBytes[0], i + 1)) {
        if (i + kKeywordBytes.length > bytes.length) break;
        let k = 1;
        while (k < kKeywordBytes.length && bytes[i + k] === kKeywordBytes[k]) k += 1;
        if (k === kKeywordBytes.length) places.add(start + i);
      }
    },
  };
}

// The text of a line before its comment: a ' starts one, outside double-quoted text.
function beforeComment(line) {
  let quoted = false;
  for (let i = 0; i < line.length; i += 1) {
    if (line[i] === '"') quoted = !quoted;
    else if (line[i] === "'" && !quoted) return line.slice(0, i);
  }
  return line;
}

// The lines of the file from the start of the line that holds byte `place`, as
// { text, start } with the offset of each line's first byte.
function* linesFrom(file, place) {
  const reader = new FileReaderSync();
  const decoder = new TextDecoder('latin1');
  let position = Math.max(0, place - 4096);
  let carry = '';
  let carryStart = position;
  let first = true;
  while (position < file.size) {
    const end = Math.min(file.size, position + kListPiece);
    const text = carry + decoder.decode(reader.readAsArrayBuffer(file.slice(position, end)));
    let lineStart = 0;
    for (let newline = text.indexOf('\n'); newline >= 0; newline = text.indexOf('\n', lineStart)) {
      const start = carryStart + lineStart;
      const line = text.slice(lineStart, newline).replace(/\r$/, '');
      lineStart = newline + 1;
      // The piece before `place` may begin inside a line: lines that end before it are skipped.
      if (first && carryStart + newline < place) continue;
      first = false;
      yield { text: line, start };
    }
    carry = text.slice(lineStart);
    carryStart += lineStart;
    position = end;
  }
  if (carry.length > 0) yield { text: carry, start: carryStart };
}

// The 2θ of the first `count` reflections of the list, or null when they cannot be read so.
function listAngles(file, keywordPlaces, count) {
  for (const place of [...keywordPlaces].sort((a, b) => a - b)) {
    const lines = linesFrom(file, place);
    const keywordLine = lines.next().value;
    if (!keywordLine || !beforeComment(keywordLine.text).includes(kListKeyword)) continue;
    lines.next();  // the "{"
    const angles = [];
    for (const { text } of lines) {
      if (angles.length === count || !text.includes('INT')) break;
      const angle = Number(text.trim().split(/\s+/)[5]);
      if (!Number.isFinite(angle)) return null;
      angles.push(angle);
    }
    return angles.length === count ? angles : null;
  }
  return null;
}
