// reelpack: the content pipeline. Builds asset bundles, content groups with their version file,
// the dependencies bundle, the start-up bundle and signing keys. See app/reelpack/README.md.
#include <CLI/CLI.hpp>

#include "app/reelpack/NewGame.h"
#include "app/reelpack/PackCommands.h"
#include "app/reelpack/UiPack.h"

namespace {

// CLI11 binds each option to the field by reference and writes it during parse, so keys has to
// outlive app.parse. Passing needsSigning as false leaves --sign-key unknown to that subcommand.
void AddKeyOptions(CLI::App* cmd, PackKeys& keys, bool needsSigning = true) {
  auto* key = cmd->add_option("--key", keys.key, "bundle key, 16 ASCII characters");
  auto* keyFile = cmd->add_option("--key-file", keys.keyFile, "file holding the bundle key (instead of --key)");
  // Giving both options is a parse error, which main turns into exit code 2.
  key->excludes(keyFile);
  if (needsSigning)
    cmd->add_option("--sign-key", keys.signKeyFile, "file with the Base64 Ed25519 private key (reelpack keygen)");
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"reelpack: asset bundles, content groups and keys for reelhost"};
  // A call without a subcommand fails in parse, before any of the dispatch below.
  app.require_subcommand(1);

  // The option structs stay in main's scope because parse fills them through references. The
  // command line changes just the struct of the subcommand it names; the others keep their
  // defaults.
  BundleOptions bundle;
  auto* b = app.add_subcommand("bundle", "pack every file under a folder into one .abpack");
  b->add_option("--src", bundle.src, "source folder")->required();
  b->add_option("--out", bundle.out, "bundle file to write")->required();
  b->add_option("--name", bundle.name, "bundle name (default: the file name of --out)");
  b->add_option("--prefix", bundle.prefix, "prefix of every entry name, e.g. assets/hostlua/lua/");
  AddKeyOptions(b, bundle.keys);

  GroupOptions group;
  auto* g = app.add_subcommand("group", "build a content group: bundles, plain files and NAME.ver.txt");
  g->add_option("--src", group.src, "group source folder (group.json inside, or one subfolder per bundle)")->required();
  g->add_option("--out", group.out, "output folder")->required();
  g->add_option("--group", group.group, "group name")->required();
  // capture_default_str copies the field's present value into the help text, so a default has to
  // be set in the struct before this call.
  g->add_option("--version", group.version, "content version written in the header entry")->capture_default_str();
  AddKeyOptions(g, group.keys);

  DepsOptions deps;
  auto* d = app.add_subcommand("deps", "write the dependencies list into the configuration bundle");
  d->add_option("--deps", deps.deps, "JSON object: bundle name -> list of the bundles it needs")->required();
  d->add_option("--out", deps.out, "bundle file to write, e.g. DIR/asset_bundle/config.abpack")->required();
  d->add_option("--name", deps.name, "bundle name")->capture_default_str();
  AddKeyOptions(d, deps.keys);

  EnterGateOptions gate;
  auto* e = app.add_subcommand("entergate", "build the start-up bundle holding the text asset EnterGate");
  e->add_option("--src", gate.src, "the EnterGate Lua script")->required();
  e->add_option("--out", gate.out, "bundle file to write")->required();
  e->add_option("--name", gate.name, "bundle name (default: the file name of --out)");
  e->add_flag("--base64", gate.base64, "also write OUT.b64, the Base64 text the configuration server answers");
  AddKeyOptions(e, gate.keys);

  KeygenOptions keygen;
  auto* k = app.add_subcommand("keygen", "write an Ed25519 key pair: PREFIX.key (private, 0600) and PREFIX.pub");
  k->add_option("--out", keygen.out, "path prefix of the two files")->required();
  k->add_flag("--force", keygen.force, "replace existing key files");

  UiPackOptions ui;
  auto* u =
      app.add_subcommand("ui", "check a UI package folder (package.json and its pictures) and pack it into a bundle");
  // Without leading dashes the name declares a positional argument: "reelpack ui DIR --out FILE".
  u->add_option("folder", ui.folder, "the package folder")->required();
  u->add_option("--out", ui.out, "bundle file to write")->required();
  u->add_option("--name", ui.name, "bundle name (default: the file name of --out)");
  AddKeyOptions(u, ui.keys);

  NewGameOptions game;
  auto* n = app.add_subcommand("new", "write a minimal game that runs at once: reelhost --config DIR/reelhost.toml");
  n->add_option("dir", game.dir, "folder of the new game")->required();

  // CLI11 reports --help as a ParseError too. app.exit prints the help or the message and returns
  // 0 for help, which is passed on; its various codes for bad arguments are folded into 2, apart
  // from the 1 that PackUi returns for a bad package.
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& err) { return app.exit(err) == 0 ? 0 : 2; }
  // One subcommand is parsed per run, so the order of these tests does not matter.
  if (b->parsed()) return PackCommands::Bundle(bundle);
  if (g->parsed()) return PackCommands::Group(group);
  if (d->parsed()) return PackCommands::Deps(deps);
  if (e->parsed()) return PackCommands::EnterGate(gate);
  if (k->parsed()) return PackCommands::Keygen(keygen);
  if (n->parsed()) return NewGame(game);
  if (u->parsed()) return PackUi(ui);
  // A subcommand added above without a line in this dispatch would end here, with the same code as
  // a usage error.
  return 2;
}
