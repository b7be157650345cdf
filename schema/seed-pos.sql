-- Sample data of a POS database (POS server or terminal): one business day of
-- sales, payments, voids and summaries for stores S001..S003, terminals T01 and T02.
-- Placeholders: {{SALES_PER_TERMINAL}} transactions per terminal (at least ten are
-- written, so that every tender, a discount, a refund and a voided transaction occur
-- on each terminal), {{SALES_DATE}} the business day as 'MM/DD/YYYY'.
-- A few values are there to trip up exporters and importers: NULLs, "|", quotes,
-- Windows-1252 letters, multi-line and empty text blobs, month-end dates.

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE s INTEGER = 1;
  DECLARE t INTEGER;
  DECLARE n INTEGER;
  DECLARE store VARCHAR(4);
  DECLARE ctr VARCHAR(8);
  DECLARE closeDate TIMESTAMP;
  DECLARE moment TIMESTAMP;
  DECLARE gross DOUBLE PRECISION;
  DECLARE disc DOUBLE PRECISION;
  DECLARE net DOUBLE PRECISION;
  DECLARE status CHAR(2);
  DECLARE tender VARCHAR(4);
  DECLARE refund DOUBLE PRECISION;
  DECLARE sales INTEGER;
  DECLARE crlf VARCHAR(2);
  DECLARE awkward VARCHAR(80);
BEGIN
  sales = MAXVALUE({{SALES_PER_TERMINAL}}, 10);
  crlf = ASCII_CHAR(13) || ASCII_CHAR(10);
  awkward = '|"''' || _WIN1252 x'E980FC' || ' Kunde "Zo' || _WIN1252 x'EB' || '" | it''s ' || _WIN1252 x'80' || '5 ' ||
            _WIN1252 x'FC' || 'ber ' || _WIN1252 x'D6' || 'l';
  closeDate = CAST('{{SALES_DATE}}' AS TIMESTAMP);
  WHILE (s <= 3) DO
  BEGIN
    store = 'S00' || s;
    t = 1;
    WHILE (t <= 2) DO
    BEGIN
      ctr = 'T0' || t;
      n = 1;
      WHILE (n <= sales) DO
      BEGIN
        moment = DATEADD(540 + n * 3 MINUTE TO closeDate);
        gross = 5 + MOD(n * 13 + s * 7 + t, 80) + 0.25 * MOD(n, 4);
        disc = IIF(MOD(n, 5) = 0, 1.00, 0);
        refund = IIF(MOD(n, 8) = 0, 2.50, 0);
        net = gross - disc - refund;
        status = IIF(MOD(n, 10) = 0, 'TV', 'NS');
        tender = SUBSTRING('CSCCCACQPPGVHBEWOT' FROM 2 * MOD(n + s + t, 9) + 1 FOR 2);

        INSERT INTO POS_SALES (SALES_STORE, SALES_CTRNO, SALES_TRANSNO, SALES_OPERID, SALES_SHIFT, SALES_CLOSEDATE,
            SALES_DATETIME, SALES_STATUS, SALES_GROSS, SALES_SUMDISCBYMNY, SALES_NETSALES, SALES_TAX, SALES_ITEMS,
            SALES_MEMBER, SALES_RCPT, SALES_IMPORT)
          VALUES (:store, :ctr, :n, 'OP' || :t, IIF(:n * 2 > :sales, 2, 1), :closeDate,
            :moment, :status, :gross, :disc, :net, IIF(:status = 'TV', NULL, ROUND(:net * 0.0762, 2)), IIF(:refund > 0, 3, 2),
            IIF(MOD(:n, 4) = 0, 'M0001', NULL),
            'ALDER RETAIL  ' || :store || '/' || :ctr || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Receipt ' || :n ||
              ASCII_CHAR(13) || ASCII_CHAR(10) || 'TOTAL ' || CAST(:net AS NUMERIC(15,2)), 'N');

        INSERT INTO POS_SALESDTL (SDTL_STORE, SDTL_CTRNO, SDTL_TRANSNO, SDTL_SEQNO, SDTL_CLOSEDATE, SDTL_STOCK, SDTL_DESC,
            SDTL_QTY, SDTL_UNITPRICE, SDTL_NETPRICE, SDTL_DISCBYMNY, SDTL_DISCSUBTOTAL, SDTL_STATUS, SDTL_FUNCSTATUS, SDTL_IMPORT)
          VALUES (:store, :ctr, :n, 1, :closeDate, 'STK0000002', 'Sparkling water 1.5L', 1, :gross * 0.6,
            :gross * 0.6 - :disc, :disc, 0, :status, LPAD('', 40, '0'), 'N');
        INSERT INTO POS_SALESDTL (SDTL_STORE, SDTL_CTRNO, SDTL_TRANSNO, SDTL_SEQNO, SDTL_CLOSEDATE, SDTL_STOCK, SDTL_DESC,
            SDTL_QTY, SDTL_UNITPRICE, SDTL_NETPRICE, SDTL_DISCBYMNY, SDTL_DISCSUBTOTAL, SDTL_STATUS, SDTL_FUNCSTATUS, SDTL_IMPORT)
          VALUES (:store, :ctr, :n, 2, :closeDate, 'STK0000001', 'Sourdough loaf 800g', 1, :gross * 0.4,
            :gross * 0.4, 0, 0, :status, LPAD('', 40, '0'), 'N');
        IF (refund > 0) THEN
          INSERT INTO POS_SALESDTL (SDTL_STORE, SDTL_CTRNO, SDTL_TRANSNO, SDTL_SEQNO, SDTL_CLOSEDATE, SDTL_STOCK, SDTL_DESC,
              SDTL_QTY, SDTL_UNITPRICE, SDTL_NETPRICE, SDTL_DISCBYMNY, SDTL_DISCSUBTOTAL, SDTL_STATUS, SDTL_FUNCSTATUS, SDTL_IMPORT)
            VALUES (:store, :ctr, :n, 3, :closeDate, 'STK0000003', 'Returned: oat biscuits', -1, :refund,
              -:refund, 0, 0, :status, '01' || LPAD('', 38, '0'), 'N');

        INSERT INTO POS_PAYMENT (PYMT_STORE, PYMT_CTRNO, PYMT_TRANSNO, PYMT_SEQNO, PYMT_CLOSEDATE, PYMT_PAYBYCODE,
            PYMT_ACTPAID, PYMT_TENDERED, PYMT_CHANGE, PYMT_STATUS, PYMT_CARDNO, PYMT_IMPORT)
          VALUES (:store, :ctr, :n, 1, :closeDate, :tender, :net, IIF(:tender = 'CS', CEILING(:net / 5) * 5, :net),
            IIF(:tender = 'CS', CEILING(:net / 5) * 5 - :net, 0), :status,
            IIF(:tender IN ('CC', 'EW'), '4000' || LPAD(CAST(:n AS VARCHAR(10)), 12, '0'), NULL), 'N');
        IF (tender = 'EW') THEN
          INSERT INTO POS_EWALLET (EW_STORE, EW_CTRNO, EW_TRANSNO, EW_SEQNO, EW_CLOSEDATE, EW_PROVIDER, EW_REFNO, EW_AMOUNT, EW_RESPONSE)
            VALUES (:store, :ctr, :n, 1, :closeDate, 'PayWave', 'PW' || :store || :ctr || :n, :net,
              '{"status":"approved",' || ASCII_CHAR(10) || '"auth":"' || (100000 + :n) || '"}');
        IF (status = 'TV') THEN
          INSERT INTO POS_TRANSVOID (TV_STORE, TV_CTRNO, TV_TRANSNO, TV_VBSHIFT, TV_VOIDBY, TV_SEQNO, TV_CLOSEDATE, TV_VOIDAMT, TV_REASON)
            VALUES (:store, :ctr, :n, 1, 'SUP' || :s, 0, :closeDate, :net, IIF(:s = 2, RPAD(:awkward, 40, '.'), 'Customer changed mind'));
        IF (MOD(n, 10) = 0) THEN
          INSERT INTO POS_SUBDTL (SD_STORE, SD_CTRNO, SD_CLOSEDATE, SD_DTLLINK, SD_DTLSEQNO, SD_HMSEQNO, SD_SNSEQNO, SD_SERIALNO, SD_IMPORT)
            VALUES (:store, :ctr, :closeDate, :store || :ctr || LPAD(CAST(:n AS VARCHAR(10)), 8, '0'), 1, 0, 1, 'SN-' || :store || '-' || :n, 'N');
        INSERT INTO POS_ACTIVITIES (OR_DATE, OR_STORE, OR_CTRNO, OR_CODE, OR_STATUS, OR_OPERID, OR_SHIFT, OR_TRANSNO,
            OR_RCPTNO, OR_SEQNO, OR_DATETIME, OR_REMARK)
          VALUES (:closeDate, :store, :ctr, 'SALE', :status, 'OP' || :t, 1, :n, 1000 + :n, 1, :moment,
            IIF(:status = 'TV', RPAD(:awkward, 80, '.'), NULL));
        n = n + 1;
      END

      INSERT INTO POS_PAYSUMM (PYSUMM_STORE, PYSUMM_CTRNO, PYSUMM_CODE, PYSUMM_CLOSEDATE, PYSUMM_SHIFT, PYSUMM_OPERID,
          PYSUMM_SEQ, PYSUMM_TOTAL, PYSUMM_COUNT)
        SELECT PYMT_STORE, PYMT_CTRNO, PYMT_PAYBYCODE, PYMT_CLOSEDATE, 1, 'OP' || :t, 1, SUM(PYMT_ACTPAID), COUNT(*)
          FROM POS_PAYMENT WHERE PYMT_STORE = :store AND PYMT_CTRNO = :ctr AND PYMT_STATUS = 'NS'
          GROUP BY PYMT_STORE, PYMT_CTRNO, PYMT_PAYBYCODE, PYMT_CLOSEDATE;
      INSERT INTO POS_PAYSUMM (PYSUMM_STORE, PYSUMM_CTRNO, PYSUMM_CODE, PYSUMM_CLOSEDATE, PYSUMM_SHIFT, PYSUMM_OPERID,
          PYSUMM_SEQ, PYSUMM_TOTAL, PYSUMM_COUNT)
        SELECT :store, :ctr, 'AV', :closeDate, 1, 'OP' || :t, 1, COALESCE(SUM(TV_VOIDAMT), 0), COUNT(*)
          FROM POS_TRANSVOID WHERE TV_STORE = :store AND TV_CTRNO = :ctr;
      INSERT INTO POS_CLOSEINFO (CI_STORE, CI_CTRNO, CI_CLOSEDATE, CI_OPENTIME, CI_CLOSETIME, CI_GROSS, CI_NET, CI_TRANSCOUNT, CI_REMARK)
        SELECT :store, :ctr, :closeDate, DATEADD(8 HOUR TO :closeDate), DATEADD(22 HOUR TO :closeDate),
            COALESCE(SUM(SALES_GROSS), 0), COALESCE(SUM(SALES_NETSALES), 0), COUNT(*),
            DECODE(:s, 1, 'Closed by OP' || :t || :crlf || 'Float "counted" | it''s ' || _WIN1252 x'80' || '100', 2, '', NULL)
          FROM POS_SALES WHERE SALES_STORE = :store AND SALES_CTRNO = :ctr AND SALES_STATUS = 'NS';
      INSERT INTO POS_COUNTER (CTR_STORE, CTR_CODE, CTR_DESC, CTR_LASTTRANSNO, CTR_IP, CTR_DATE_UPDATE)
        VALUES (:store, :ctr, 'Till ' || :t, :sales, '10.0.' || :s || '.' || (10 + :t), DATEADD(22 HOUR TO :closeDate));
      INSERT INTO FNB_EOS (F_STORE, F_CTRNO, F_CLOSEDATE, F_SHIFT, F_COVERS, F_TABLES, F_AMOUNT)
        VALUES (:store, :ctr, :closeDate, 1, 3 * :sales, 12, 0);
      -- Month-end and year-end close dates, one with NULL counts.
      INSERT INTO FNB_EOS (F_STORE, F_CTRNO, F_CLOSEDATE, F_SHIFT, F_COVERS, F_TABLES, F_AMOUNT)
        VALUES (:store, :ctr, '2024-02-29 23:59:59', 1, NULL, NULL, -1234567.89);
      INSERT INTO FNB_EOS (F_STORE, F_CTRNO, F_CLOSEDATE, F_SHIFT, F_COVERS, F_TABLES, F_AMOUNT)
        VALUES (:store, :ctr, '2024-12-31 23:59:59', 2, 2147483647, -2147483648, 9.87654321012345E14);
      -- A drawer opened without a sale: NULL wherever the table allows it.
      INSERT INTO POS_ACTIVITIES (OR_DATE, OR_STORE, OR_CTRNO, OR_CODE, OR_STATUS, OR_OPERID, OR_SHIFT, OR_TRANSNO,
          OR_RCPTNO, OR_SEQNO, OR_DATETIME, OR_REMARK)
        VALUES (:closeDate, :store, :ctr, 'NOSALE', NULL, NULL, NULL, 0, NULL, 1, NULL, NULL);
      t = t + 1;
    END
    INSERT INTO POS_AUDIT (AUD_CLOSEDATE, AUD_STORE, AUD_CODE, AUD_DESC, AUD_COUNT, AUD_AMOUNT)
      SELECT :closeDate, :store, 'NOSALE', 'Drawer opened without sale', 2, 0 FROM RDB$DATABASE;
    INSERT INTO POS_AUDIT (AUD_CLOSEDATE, AUD_STORE, AUD_CODE, AUD_DESC, AUD_COUNT, AUD_AMOUNT)
      VALUES (:closeDate, :store, 'PRICE', NULL, NULL, NULL);
    INSERT INTO POS_AUDIT (AUD_CLOSEDATE, AUD_STORE, AUD_CODE, AUD_DESC, AUD_COUNT, AUD_AMOUNT)
      SELECT :closeDate, :store, 'VOID', 'Voided transactions', COUNT(*), COALESCE(SUM(TV_VOIDAMT), 0)
        FROM POS_TRANSVOID WHERE TV_STORE = :store;
    s = s + 1;
  END
END^
SET TERM ; ^
COMMIT;
