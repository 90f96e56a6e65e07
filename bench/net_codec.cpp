// Cost of the room-service codec on the messages that dominate traffic:
// a state stream, an RPC with arguments and a property write.
#include <benchmark/benchmark.h>

#include "net/protocol/message.h"

namespace {

// The 40 bytes match the state message net_load sends, and 1001 follows its view id scheme: actor
// 1 times 1000, plus 1.
net::Request StreamRequest() {
    net::Request r;
    r.op = net::OpCode::Stream;
    r.params.Set(net::Param::ViewId, net::Value(int32_t(1001)));
    r.params.Set(net::Param::Data, net::Value(net::Bytes(40, 7)));
    return r;
}

// The argument list mixes a string, a bool and an integer, so the codec has to switch value types
// inside one array.
net::Request RpcRequest() {
    net::Request r;
    r.op = net::OpCode::Rpc;
    r.params.Set(net::Param::ViewId, net::Value(int32_t(1001)));
    r.params.Set(net::Param::Method, net::Value("PlayerImposter"));
    r.params.Set(net::Param::Target, net::Value(uint8_t(net::RpcTarget::All)));
    r.params.Set(net::Param::Args,
                 net::Value(std::vector<net::Value>{net::Value("Player12"), net::Value(true), net::Value(0)}));
    return r;
}

// Six string keys with small values, so key handling weighs more here than payload copying.
net::Request PropertiesRequest() {
    net::Request r;
    r.op = net::OpCode::SetProperties;
    r.params.Set(net::Param::TargetActor, net::Value(int32_t(3)));
    r.params.Set(net::Param::Properties,
                 net::Value(net::Table{{"color", net::Value(4)}, {"avatar", net::Value(2)},
                                       {"IsReady", net::Value(false)}, {"MyStatus", net::Value(true)},
                                       {"ImImposter", net::Value(false)}, {"HideBody", net::Value(false)}}));
    return r;
}

// The request maker is a template parameter, which gives each message shape its own benchmark
// without a call through a pointer in the loop. The request is built once, outside the timing.
template <net::Request (*Make)()>
void BM_Encode(benchmark::State& state) {
    net::Request r = Make();
    for (auto _ : state) benchmark::DoNotOptimize(net::Encode(r));
}

template <net::Request (*Make)()>
void BM_Decode(benchmark::State& state) {
    // Encoded once up front, so the loop times decoding only and the byte rate refers to the whole
    // encoded frame.
    net::Bytes b = net::Encode(Make());
    for (auto _ : state) benchmark::DoNotOptimize(net::DecodeFrame(b));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.size()));
}

// The heaviest decode a 16 KB message can ask for: 25 tables of 127 one-byte
// string keys (every key is checked against the table's others), against a
// flat byte array of the same size.
net::Request WideTablesRequest() {
    // Makes 25 x 127 = 3175 entries. Keys run from character 1 to 127, so they are distinct within
    // a table, none is a zero byte, and each fits a signed char.
    std::vector<net::Value> tables;
    for (int t = 0; t < 25; ++t) {
        net::Table table;
        for (int k = 0; k < 127; ++k) table.Set(std::string(1, char(k + 1)), net::Value());
        tables.emplace_back(std::move(table));
    }
    net::Request r;
    r.op = net::OpCode::Rpc;
    r.params.Set(net::Param::Args, net::Value(std::move(tables)));
    return r;
}

net::Request FlatArrayRequest() {
    net::Request r;
    r.op = net::OpCode::Rpc;
    // Takes its length from the encoded wide request, so the pair stays comparable if the encoding
    // or the table counts change. Its own framing comes on top of that length.
    r.params.Set(net::Param::Args, net::Value(net::Bytes(net::Encode(WideTablesRequest()).size(), 1)));
    return r;
}

BENCHMARK(BM_Decode<WideTablesRequest>)->Name("Decode/WideTables16K")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decode<FlatArrayRequest>)->Name("Decode/FlatArray16K")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Encode<StreamRequest>)->Name("Encode/Stream");
BENCHMARK(BM_Decode<StreamRequest>)->Name("Decode/Stream");
BENCHMARK(BM_Encode<RpcRequest>)->Name("Encode/Rpc");
BENCHMARK(BM_Decode<RpcRequest>)->Name("Decode/Rpc");
BENCHMARK(BM_Encode<PropertiesRequest>)->Name("Encode/Properties");
BENCHMARK(BM_Decode<PropertiesRequest>)->Name("Decode/Properties");

}  // namespace

BENCHMARK_MAIN();
