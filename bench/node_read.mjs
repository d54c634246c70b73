// The whole-process peer of `mvd render` on V8: reads a document file, decodes it as UTF-8 and
// JSON.parses its manifest, and writes nothing but the number of top-level members.
import { readFileSync } from "node:fs";

const text = readFileSync(process.argv[2]).toString("utf8");
const id = text.indexOf('id="mvd-content"');
const begin = text.indexOf(">", id) + 1;
const end = text.indexOf("</script>", begin);
if (id < 0 || end < 0) throw new Error("no manifest");
console.log(Object.keys(JSON.parse(text.slice(begin, end))).length);
