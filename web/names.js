// Which names the page takes before a run. A file the page saves keeps its name only when the
// browser saves it under that name, and the downstream program looks for the reflection file
// under the name in parameter_input.asc; so a name that a browser would change on saving, or
// that no file system takes, is refused before the tool runs, with the reason.

'use strict';

// The longest name of a file that the common file systems take, in bytes of UTF-8 (NAME_MAX).
const kLongestName = 255;
// What Chromium and Firefox replace in a saved name, on one system or another: control and
// format characters, the characters Windows forbids, "~" (Chromium, for the short names of
// FAT), and the non-characters of Unicode.
const kChangedCharacter = /[\p{Cc}\p{Cf}"*:<>?|~\uFDD0-\uFDEF]|[\uFFFE\uFFFF\u{1FFFE}\u{1FFFF}\u{2FFFE}\u{2FFFF}\u{10FFFE}\u{10FFFF}]|\p{Cs}/u;
// Blanks and dots at either end are dropped or replaced; the names of Windows devices are
// changed on Windows, with any extension.
const kChangedEnd = /^[\s.]|[\s.]$/u;
const kDeviceName = /^(con|prn|aux|nul|com[0-9¹²³]|lpt[0-9¹²³])(\.|$)/iu;

// Why `name` cannot be the name of a file the page saves, or null when it can.
function savedNameProblem(name) {
  if (name.length === 0) return 'Type a name.';
  if (/[/\\]/.test(name)) {
    return 'A name without a folder, please: the file is saved where your browser saves downloads.';
  }
  if (new TextEncoder().encode(name).length > kLongestName) {
    return `At most ${kLongestName} bytes, please: no file system takes a longer name.`;
  }
  const character = name.match(kChangedCharacter);
  if (character) {
    const shown = /[\p{Cc}\p{Cf}\p{Cs}]/u.test(character[0])
      ? `U+${character[0].codePointAt(0).toString(16).toUpperCase().padStart(4, '0')}`
      : `"${character[0]}"`;
    return `The browser would save the file under another name: it replaces ${shown}.`;
  }
  if (kChangedEnd.test(name)) {
    return 'The browser would save the file under another name: it drops blanks and dots at the ends.';
  }
  if (kDeviceName.test(name)) return 'Windows keeps this name for a device.';
  return null;
}

// Why a picked TOPAS output cannot be named in the tool's dialogue, or null: each answer is one
// line.
function answerNameProblem(name) {
  return /[\r\n]/.test(name) ? 'Its name holds a line end, which the dialogue cannot take: rename the file.' : null;
}
