// Writes the program's code (vgasprite.wasm) as a script that holds it in base64, for a page
// opened from a local folder (web/page.js loads it only there).
//   node wasm_script.js vgasprite.wasm vgasprite-wasm.js
"use strict";
const fs = require("fs");
const [input, output] = process.argv.slice(2);
const text = "window.vgaspriteWasm = \"" + fs.readFileSync(input).toString("base64") + "\";\n";
fs.writeFileSync(output + ".part", text);
fs.renameSync(output + ".part", output);
