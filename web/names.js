// Which names the page takes before a run. A file the page saves keeps its name only when the
// browser saves it under that name, and the downstream program looks for the reflection file
// under the name in parameter_input.asc; so a name that a browser would change on saving, or
// that no file system takes, is refused before the tool runs, with the reason.

'use strict';

// The longest name, in bytes of UTF-8, that a browser saves a file under: the file systems take
// 255 (NAME_MAX), of which Chromium keeps 11 for the ".crdownload" of a download under way, and
// Firefox 5 for its ".part"; past it Chromium cancels the download and Firefox cuts the name.
const kLongestName = 244;
// What Chromium or Firefox replaces or drops in a saved name, on one system or another: control
// and format characters, the characters Windows forbids, "~" (Chromium, for the short names of
// FAT), "%" (Firefox), every blank but the plain one, and the non-characters of Unicode.
const kChangedCharacter = /[\p{Cc}\p{Cf}\p{Cs}\p{Zl}\p{Zp}"*:<>?|~%\uFDD0-\uFDEF\uFFFE\uFFFF]|[^\S ]|[\u{1FFFE}\u{1FFFF}\u{2FFFE}\u{2FFFF}\u{10FFFE}\u{10FFFF}]/u;
// Blanks and dots at either end are dropped or replaced; the names of Windows devices are
// changed on Windows, with any extension; and a name with the extension of a program or a
// shortcut is blocked or given another extension.
const kChangedEnd = /^[\s.]|[\s.]$/u;
const kDeviceName = /^(con|prn|aux|nul|com[0-9¹²³]|lpt[0-9¹²³])(\.|$)/iu;
const kGuardedExtension = /\.(bat|cmd|com|desktop|exe|hta|js|jse|lnk|local|msi|pif|ps1|reg|scr|url|vbs)$/iu;

// Why `name` cannot be the name of a file the page saves, or null when it can.
function savedNameProblem(name) {
  if (name.length === 0) return 'Type a name.';
  if (/[/\\]/.test(name)) {
    return 'A name without a folder, please: the file is saved where your browser saves downloads.';
  }
  if (new TextEncoder().encode(name).length > kLongestName) {
    return `At most ${kLongestName} bytes, please: a browser does not save a file under a longer name.`;
  }
  const character = name.match(kChangedCharacter);
  if (character) {
    const shown = /[\p{C}\p{Z}]/u.test(character[0])
      ? `U+${character[0].codePointAt(0).toString(16).toUpperCase().padStart(4, '0')}`
      : `‘${character[0]}’`;
    return `The browser would save the file under another name: it replaces ${shown}.`;
  }
  if (kChangedEnd.test(name)) {
    return 'The browser would save the file under another name: it drops blanks and dots at the ends.';
  }
  if (kDeviceName.test(name)) return 'Windows keeps this name for a device.';
  if (kGuardedExtension.test(name)) return 'The browser guards files of this extension: it would not save it as it is.';
  return null;
}

// Why a picked TOPAS output cannot be named in the tool's dialogue, or null: each answer is one
// line.
function answerNameProblem(name) {
  return /[\r\n]/.test(name) ? 'Its name holds a line end, which the dialogue cannot take: rename the file.' : null;
}
