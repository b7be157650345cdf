-- Sample data of the back-office database.
-- Placeholders: {{STOCK_ROWS}} number of stock items, {{SALES_DATE}} the business
-- day as 'MM/DD/YYYY' (documents, movements and attendance fall on it).

-- Store hierarchy: zones, regions, areas, groups, three stores with two terminals each.
INSERT INTO MAS_STORE_ZON (M_CODE, M_DESC, M_NOTE, M_DATE_UPDATE, M_DATE_INSERT)
  VALUES ('N', 'North', 'Stores north of the river' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Managed from Harbour Street', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_STORE_ZON (M_CODE, M_DESC, M_NOTE, M_DATE_UPDATE, M_DATE_INSERT)
  VALUES ('S', 'South', NULL, '{{SALES_DATE}} 08:05:00', '01/02/2023 09:00:00');
INSERT INTO MAS_STORE_REGION (M_ZON, M_CODE, M_DESC, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('N', 'N1', 'North Coast', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_STORE_REGION (M_ZON, M_CODE, M_DESC, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('S', 'S1', 'South Valley', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_STORE_AREA (M_ZON, M_REGION, M_CODE, M_DESC, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('N', 'N1', 'HBR', 'Harbour', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_STORE_AREA (M_ZON, M_REGION, M_CODE, M_DESC, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('S', 'S1', 'MLB', 'Millbrook', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_STORE_AREA (M_ZON, M_REGION, M_CODE, M_DESC, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('S', 'S1', 'APT', 'Airport', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_STORE_GROUP (M_CODE, M_DESC, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('HIGHST', 'High street', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_STORE_GROUP (M_CODE, M_DESC, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('KIOSK', 'Kiosks', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');

INSERT INTO MAS_STORE (M_CODE, M_DESC, M_STORE_ZON, M_STORE_REGION, M_STORE_AREA, M_STORE_GROUP, M_ADDRESS, M_PHONE,
    M_OPEN_TIME, M_CLOSE_TIME, M_OPENED, M_FLOOR_AREA, M_TERMINALS, M_DATE_UPDATE, M_DATE_INSERT)
  VALUES ('S001', 'Harbour Street', 'N', 'N1', 'HBR', 'HIGHST', '12 Harbour Street' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Port Alder',
    '+44 1632 960001', '08:30:00', '21:00:00', '04/01/2015', 412.50, 2, '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_STORE (M_CODE, M_DESC, M_STORE_ZON, M_STORE_REGION, M_STORE_AREA, M_STORE_GROUP, M_ADDRESS, M_PHONE,
    M_OPEN_TIME, M_CLOSE_TIME, M_OPENED, M_FLOOR_AREA, M_TERMINALS, M_DATE_UPDATE, M_DATE_INSERT)
  VALUES ('S002', 'Millbrook Mall', 'S', 'S1', 'MLB', 'HIGHST', 'Unit 4, Millbrook Mall', '+44 1632 960002',
    '10:00:00', '22:00:00', '09/15/2018', 285.00, 2, '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_STORE (M_CODE, M_DESC, M_STORE_ZON, M_STORE_REGION, M_STORE_AREA, M_STORE_GROUP, M_ADDRESS, M_PHONE,
    M_OPEN_TIME, M_CLOSE_TIME, M_OPENED, M_FLOOR_AREA, M_TERMINALS, M_DATE_UPDATE, M_DATE_INSERT)
  VALUES ('S003', 'Airport Kiosk', 'S', 'S1', 'APT', 'KIOSK', NULL, NULL,
    '05:00:00', '23:30:00', '06/01/2021', 38.75, 2, '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE s INTEGER = 1;
  DECLARE t INTEGER;
BEGIN
  WHILE (s <= 3) DO
  BEGIN
    t = 1;
    WHILE (t <= 2) DO
    BEGIN
      INSERT INTO MAS_STORE_TERMINAL (M_STORE, M_CODE, M_DESC, M_IP_ADDRESS, M_RECEIPT_HEADER, M_DATE_UPDATE, M_DATE_INSERT)
        VALUES ('S00' || :s, 'T0' || :t, 'Till ' || :t, '10.0.' || :s || '.' || (10 + :t),
                'Thank you for shopping with us', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
      t = t + 1;
    END
    INSERT INTO MAS_STORE_FORECAST (M_STORE, M_DATE, M_AMOUNT, M_CUSTOMERS, M_DATE_UPDATE, M_DATE_INSERT)
      VALUES ('S00' || :s, '{{SALES_DATE}}', 1500.00 * :s, 120 * :s, '{{SALES_DATE}} 07:00:00', '{{SALES_DATE}} 07:00:00');
    s = s + 1;
  END
END^
SET TERM ; ^

-- Settings: general rows, POS receipt rows, and database rows that are never sent.
INSERT INTO TBL_SETUP (T_FILE, T_HEAD, T_CODE, T_VALUE, T_NUMBER, T_DATE_UPDATE, T_DATE_INSERT) VALUES ('Company', 'General', 'Name', 'Alder Retail Ltd', NULL, '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO TBL_SETUP (T_FILE, T_HEAD, T_CODE, T_VALUE, T_NUMBER, T_DATE_UPDATE, T_DATE_INSERT) VALUES ('Company', 'General', 'TaxRate', NULL, 8.25, '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO TBL_SETUP (T_FILE, T_HEAD, T_CODE, T_VALUE, T_MEMO, T_DATE_UPDATE, T_DATE_INSERT) VALUES ('POS', 'POS', 'ReceiptFooter', 'Goods once sold', 'Goods once sold are not returnable' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Keep your receipt', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO TBL_SETUP (T_FILE, T_HEAD, T_CODE, T_VALUE, T_DATE_UPDATE, T_DATE_INSERT) VALUES ('DBase', 'Database', 'Path', 'D:\Data\Back.fdb', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO TBL_BARCODE_LABEL (T_CODE, T_DESC, T_WIDTH, T_HEIGHT, T_COLUMNS, T_LAYOUT, T_LOGO, T_DATE_UPDATE, T_DATE_INSERT)
  VALUES ('SHELF38', 'Shelf label 38 x 25', 38.00, 25.00, 3, '[Barcode]' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Top=2', X'89504E470D0A1A0A0000000D49484452', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO TBL_GRID (T_CODE, T_DESC, T_LAYOUT, T_DATE_UPDATE, T_DATE_INSERT) VALUES ('frmStock.Grid', 'Stock browse', 'Columns=M_CODE,M_DESC,M_PRICE', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO TBL_GRID_USER (T_CODE, T_USER, T_LAYOUT, T_DATE_UPDATE, T_DATE_INSERT) VALUES ('frmStock.Grid', 'ADMIN', 'Columns=M_CODE,M_DESC', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');

-- Classification and reference lists.
INSERT INTO MAS_GROUP (M_CODE, M_DESC, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('FOOD', 'Food', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_GROUP (M_CODE, M_DESC, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('HOME', 'Household', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_DEPARTMENT (M_CODE, M_DESC, M_GROUP, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('BAKE', 'Bakery', 'FOOD', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_DEPARTMENT (M_CODE, M_DESC, M_GROUP, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('DRNK', 'Drinks', 'FOOD', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_DEPARTMENT (M_CODE, M_DESC, M_GROUP, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('CLEAN', 'Cleaning', 'HOME', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_CATEGORY (M_CODE, M_DESC, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('STD', 'Standard', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_BRAND (M_CODE, M_DESC, M_SUPPLIER, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('ALDER', 'Alder Own Brand', 'SUP01', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_MEASUREMENT (M_CODE, M_DESC, M_DECIMALS, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('EA', 'Each', 0, '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_MEASUREMENT (M_CODE, M_DESC, M_DECIMALS, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('KG', 'Kilogram', 3, '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_TAX (M_CODE, M_DESC, M_RATE, M_INCLUSIVE, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('STD', 'Standard rate', 8.2500, 'Y', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_TAX (M_CODE, M_DESC, M_RATE, M_INCLUSIVE, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('ZERO', 'Zero rate', 0, 'Y', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_SHIFT (M_CODE, M_DESC, M_TIME_FROM, M_TIME_TO, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('AM', 'Morning', '06:00:00', '14:00:00', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_SHIFT (M_CODE, M_DESC, M_TIME_FROM, M_TIME_TO, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('PM', 'Evening', '14:00:00', '22:30:00', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_CURRENCY_RATE (M_CODE, M_DESC, M_SYMBOL, M_RATE, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('GBP', 'Pound sterling', '£', 1, '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_CURRENCY_RATE (M_CODE, M_DESC, M_SYMBOL, M_RATE, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('EUR', 'Euro', 'EUR', 1.1647, '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_CURRENCY_RATE_DATE (M_CODE, M_DATE, M_RATE, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('EUR', '{{SALES_DATE}}', 1.1647, '{{SALES_DATE}} 08:00:00', '{{SALES_DATE}} 08:00:00');
INSERT INTO MAS_REASON (M_CODE, M_DESC, M_TYPE, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('DMG', 'Damaged in store', 'AJ', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_TERMS (M_CODE, M_DESC, M_DAYS, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('N30', 'Net 30 days', 30, '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_BANK (M_CODE, M_DESC, M_SWIFT, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('ALB', 'Alder Bank', 'ALDBGB2L', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');

-- Tenders, the codes the on-line sales summary adds up.
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE codes VARCHAR(40) = 'CS CC CA CQ PP GV HB EW OT ';
  DECLARE names VARCHAR(200) = 'Cash           Credit Card    Charge Account Cheque         Prepaid        Gift Voucher   House Bon      E-Wallet       Others         ';
  DECLARE i INTEGER = 0;
BEGIN
  WHILE (i < 9) DO
  BEGIN
    INSERT INTO MAS_PAYMENT (M_CODE, M_DESC, M_TYPE, M_OPEN_DRAWER, M_SEQ, M_CURRENCY, M_DATE_UPDATE, M_DATE_INSERT)
      VALUES (SUBSTRING(:codes FROM 3 * :i + 1 FOR 2), TRIM(SUBSTRING(:names FROM 15 * :i + 1 FOR 15)),
              SUBSTRING(:codes FROM 3 * :i + 1 FOR 2), IIF(:i = 0, 'Y', 'N'), :i + 1, 'GBP',
              '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
    i = i + 1;
  END
END^
SET TERM ; ^

-- Partners and people.
INSERT INTO MAS_SUPPLIER (M_CODE, M_DESC, M_TERMS, M_CURRENCY, M_ADDRESS, M_PHONE, M_EMAIL, M_CREDIT_LIMIT, M_OPENED, M_DATE_UPDATE, M_DATE_INSERT)
  VALUES ('SUP01', 'Riverside Bakeries', 'N30', 'GBP', '3 Mill Lane' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Port Alder', '+44 1632 960100', 'orders@riverside.example', 25000.00, '03/01/2016', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_SUPPLIER_BRANCH (M_SUPPLIER, M_CODE, M_DESC, M_PHONE, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('SUP01', 'DEPOT', 'North depot', '+44 1632 960101', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_CUSTOMER (M_CODE, M_DESC, M_TERMS, M_CURRENCY, M_PHONE, M_CREDIT_LIMIT, M_OPENED, M_PRICE_LEVEL, M_DATE_UPDATE, M_DATE_INSERT)
  VALUES ('C0001', 'Port Alder Café "The Quay"', 'N30', 'GBP', '+44 1632 960200', 1500.00, '05/20/2020', 'P2', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_BLACKLIST (M_TYPE, M_CODE, M_DESC, M_REASON, M_LISTED, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('C', 'C0099', 'Closed account', 'Unpaid invoices', '11/30/2023', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_BLACKLIST (M_TYPE, M_CODE, M_DESC, M_REASON, M_LISTED, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('M', 'M0042', 'Suspended member', 'Card misuse', '01/15/2024', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_MEMBERSHIP (M_CODE, M_DESC, M_IC_NO, M_BIRTH_DATE, M_GENDER, M_COUNTRY, M_PHONE, M_POINTS, M_POINTS_VALUE, M_JOIN_DATE, M_EXPIRY_DATE, M_DATE_UPDATE, M_DATE_INSERT)
  VALUES ('M0001', 'Ada Whitlock', '850412-10-5566', '04/12/1985', 'F', 'GBR', '+44 7700 900123', 1520, 15.20, '02/01/2019', '01/31/2026', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_MEMBERSHIP_CARD (M_MEMBER, M_CARD_NO, M_ISSUED, M_STATUS, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('M0001', '6001000012345678', '02/01/2019', 'A', '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_EMPLOYEE (M_CODE, M_DESC, M_STORE, M_BIRTH_DATE, M_JOIN_DATE, M_SHIFT_START, M_SALARY, M_DATE_UPDATE, M_DATE_INSERT)
  VALUES ('E001', 'Tom Brandt', 'S001', '07/30/1990', '03/01/2017', '08:00:00', 2450.00, '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');
INSERT INTO MAS_EMPLOYEE (M_CODE, M_DESC, M_STORE, M_BIRTH_DATE, M_JOIN_DATE, M_SHIFT_START, M_SALARY, M_DATE_UPDATE, M_DATE_INSERT)
  VALUES ('E002', 'Priya Nair', 'S002', '11/02/1994', '08/15/2021', '14:00:00', 2210.00, '{{SALES_DATE}} 08:00:00', '01/02/2023 09:00:00');

-- Stock master: {{STOCK_ROWS}} items with every column type, some NULLs, multi-line
-- notes and a few pictures.
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
  DECLARE code VARCHAR(20);
  DECLARE price DOUBLE PRECISION;
BEGIN
  WHILE (i <= {{STOCK_ROWS}}) DO
  BEGIN
    code = 'STK' || LPAD(CAST(i AS VARCHAR(10)), 7, '0');
    price = 0.49 + MOD(i * 37, 2000) / 100e0;
    INSERT INTO MAS_STOCK (M_CODE, M_DESC, M_DESC2, M_BARCODE, M_GROUP, M_DEPARTMENT, M_CATEGORY, M_BRAND, M_SUPPLIER,
        M_MEASUREMENT, M_MEASUREMENT_WEIGHT, M_MIN_LEVEL, M_MAX_LEVEL, M_REORDER_LEVEL, M_REORDER_QTY,
        M_P1_S1, M_P1_S2, M_P1_MIN_PRICE, M_COMMISSION_RATE, M_EXPIRED_DATE, M_POINT_GIVEN, M_POINT_REDEEM,
        M_SPECIFICATION, M_NOTE, M_TAX1, M_EXTRA_RECEIPT, M_MAX_QTY_RECEIPT, M_ORDER_MESSAGE1,
        M_COST_TYPE, M_MARGIN_STYLE, M_CALC_ON, M_UNIT_COST, M_MARK_UP, M_MARK_DOWN, M_PRICE,
        M_AVG_COST, M_SOLD_TOTAL, M_ORDER_CUTOFF, M_LAST_SOLD, M_PICTURE, M_USER_UPDATE, M_DATE_UPDATE, M_DATE_INSERT)
      VALUES (:code,
        DECODE(MOD(:i, 4), 0, 'Sourdough loaf 800g', 1, 'Sparkling water 1.5L', 2, 'Washing-up liquid 500ml', 'Oat biscuits 300g') || ' #' || :i,
        IIF(MOD(:i, 3) = 0, NULL, 'Shelf-ready pack'),
        '50' || LPAD(CAST(:i AS VARCHAR(10)), 11, '0'),
        IIF(MOD(:i, 4) = 2, 'HOME', 'FOOD'), DECODE(MOD(:i, 4), 0, 'BAKE', 1, 'DRNK', 2, 'CLEAN', 'BAKE'), 'STD', 'ALDER', 'SUP01',
        IIF(MOD(:i, 5) = 0, 'KG', 'EA'), IIF(MOD(:i, 5) = 0, 1.000, NULL), 5, 60, 12, 24,
        :price, :price * 0.95, :price * 0.8, 2.50, DATEADD(MOD(:i, 400) DAY TO DATE '2024-01-01'), MOD(:i, 10), 0,
        IIF(MOD(:i, 7) = 0, 'Ingredients: flour, water, salt', NULL),
        IIF(MOD(:i, 10) = 0, 'Seasonal line' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Reorder in spring', NULL),
        'STD', 0, IIF(MOD(:i, 9) = 0, 6, NULL), IIF(MOD(:i, 11) = 0, 'Order by Thursday', NULL),
        'A', 'M', 'C', :price * 0.6, 40.00, 0.00, :price,
        :price * 0.6, :i * 1000003, '16:30:00', IIF(MOD(:i, 6) = 0, NULL, DATEADD(-MOD(:i, 30) DAY TO TIMESTAMP '{{SALES_DATE}} 12:00:00')),
        IIF(MOD(:i, 50) = 0, X'89504E470D0A1A0A0000000D4948445200000001', NULL),
        'ADMIN', '{{SALES_DATE}} 07:30:00', '01/02/2023 09:00:00');
    IF (MOD(:i, 100) = 1) THEN
    BEGIN
      INSERT INTO MAS_STOCK_BARCODE (M_STOCK, M_BARCODE, M_UOM, M_QTY, M_DATE_UPDATE, M_DATE_INSERT)
        VALUES (:code, '50' || LPAD(CAST(:i AS VARCHAR(10)), 11, '0'), 'EA', 1, '{{SALES_DATE}} 07:30:00', '01/02/2023 09:00:00');
      INSERT INTO MAS_STOCK_PRICE (M_STOCK, M_PRICE_LEVEL, M_PRICE, M_EFFECTIVE, M_DATE_UPDATE, M_DATE_INSERT)
        VALUES (:code, 'P2', :price * 0.9, '{{SALES_DATE}}', '{{SALES_DATE}} 07:30:00', '01/02/2023 09:00:00');
      INSERT INTO MAS_STOCK_STORE (M_STOCK, M_STORE, M_MIN_LEVEL, M_MAX_LEVEL, M_PRICE, M_DATE_UPDATE, M_DATE_INSERT)
        VALUES (:code, 'S001', 5, 40, :price, '{{SALES_DATE}} 07:30:00', '01/02/2023 09:00:00');
    END
    i = i + 1;
  END
END^
SET TERM ; ^

-- Documents of the business day: posted ('P') and draft ('D').
INSERT INTO AR_CSO (S_DOC_NO, S_STORE, S_DOC_DATE, S_DOC_STATUS, S_CUSTOMER, S_REF_NO, S_TOTAL, S_TAX, S_CURRENCY, S_RATE, S_REMARK, S_DATE_UPDATE, S_DATE_INSERT)
  VALUES ('CSO-S001-0001', 'S001', '{{SALES_DATE}}', 'P', 'C0001', 'PO 7781', 184.20, 14.04, 'GBP', 1, 'Deliver before 9am' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Rear entrance', '{{SALES_DATE}} 10:15:00', '{{SALES_DATE}} 10:15:00');
INSERT INTO AR_CSO_DETAIL (S_DOC_NO, S_SEQNO, S_STORE, S_DOC_STATUS, S_STOCK, S_DESC, S_UOM, S_QTY, S_UNIT_PRICE, S_DISCOUNT, S_AMOUNT, S_DATE_UPDATE, S_DATE_INSERT)
  VALUES ('CSO-S001-0001', 1, 'S001', 'P', 'STK0000001', 'Sparkling water 1.5L', 'EA', 120.000, 1.535, 0, 184.20, '{{SALES_DATE}} 10:15:00', '{{SALES_DATE}} 10:15:00');
INSERT INTO AR_CSO (S_DOC_NO, S_STORE, S_DOC_DATE, S_DOC_STATUS, S_CUSTOMER, S_TOTAL, S_DATE_UPDATE, S_DATE_INSERT)
  VALUES ('CSO-S001-0002', 'S001', '{{SALES_DATE}}', 'D', 'C0001', 12.00, '{{SALES_DATE}} 11:00:00', '{{SALES_DATE}} 11:00:00');
INSERT INTO STK_TFO (S_DOC_NO, S_STORE, S_STORE_TO, S_DOC_DATE, S_DOC_STATUS, S_TOTAL, S_DATE_UPDATE, S_DATE_INSERT)
  VALUES ('TFO-S001-0001', 'S001', 'S002', '{{SALES_DATE}}', 'P', 45.60, '{{SALES_DATE}} 12:00:00', '{{SALES_DATE}} 12:00:00');
INSERT INTO STK_TFO_DETAIL (S_DOC_NO, S_SEQNO, S_STORE, S_STORE_TO, S_DOC_STATUS, S_STOCK, S_QTY, S_UNIT_PRICE, S_AMOUNT, S_DATE_UPDATE, S_DATE_INSERT)
  VALUES ('TFO-S001-0001', 1, 'S001', 'S002', 'P', 'STK0000004', 24.000, 1.90, 45.60, '{{SALES_DATE}} 12:00:00', '{{SALES_DATE}} 12:00:00');
INSERT INTO STK_TFI (S_DOC_NO, S_STORE, S_STORE_FROM, S_DOC_DATE, S_DOC_STATUS, S_TOTAL, S_DATE_UPDATE, S_DATE_INSERT)
  VALUES ('TFI-S002-0001', 'S002', 'S001', '{{SALES_DATE}}', 'P', 45.60, '{{SALES_DATE}} 15:00:00', '{{SALES_DATE}} 15:00:00');
INSERT INTO AR_CSO_DETAIL (S_DOC_NO, S_SEQNO, S_STORE, S_DOC_STATUS, S_STOCK, S_DESC, S_UOM, S_QTY, S_UNIT_PRICE, S_DISCOUNT, S_AMOUNT, S_DATE_UPDATE, S_DATE_INSERT)
  VALUES ('CSO-S001-0002', 1, 'S001', 'D', 'STK0000003', 'Washing-up liquid 500ml', 'EA', 8.000, 1.50, 0, 12.00, '{{SALES_DATE}} 11:00:00', '{{SALES_DATE}} 11:00:00');
INSERT INTO STK_TFO (S_DOC_NO, S_STORE, S_STORE_TO, S_DOC_DATE, S_DOC_STATUS, S_TOTAL, S_DATE_UPDATE, S_DATE_INSERT)
  VALUES ('TFO-S001-0002', 'S001', 'S002', '{{SALES_DATE}}', 'D', 9.50, '{{SALES_DATE}} 16:00:00', '{{SALES_DATE}} 16:00:00');
INSERT INTO STK_TFO_DETAIL (S_DOC_NO, S_SEQNO, S_STORE, S_STORE_TO, S_DOC_STATUS, S_STOCK, S_QTY, S_UNIT_PRICE, S_AMOUNT, S_DATE_UPDATE, S_DATE_INSERT)
  VALUES ('TFO-S001-0002', 1, 'S001', 'S002', 'D', 'STK0000004', 5.000, 1.90, 9.50, '{{SALES_DATE}} 16:00:00', '{{SALES_DATE}} 16:00:00');
INSERT INTO STK_TFI (S_DOC_NO, S_STORE, S_STORE_FROM, S_DOC_DATE, S_DOC_STATUS, S_TOTAL, S_DATE_UPDATE, S_DATE_INSERT)
  VALUES ('TFI-S001-0001', 'S001', 'S002', '{{SALES_DATE}}', 'D', 9.50, '{{SALES_DATE}} 17:00:00', '{{SALES_DATE}} 17:00:00');
INSERT INTO STK_POS (S_DOC_NO, S_STORE, S_DOC_DATE, S_DOC_STATUS, S_TERMINAL, S_TOTAL, S_DATE_UPDATE, S_DATE_INSERT)
  VALUES ('POS-S001-T01', 'S001', '{{SALES_DATE}}', 'P', 'T01', 812.35, '{{SALES_DATE}} 22:00:00', '{{SALES_DATE}} 22:00:00');

-- Stock movement and time attendance of the day.
INSERT INTO STK_MOVEMENT (S_STORE, S_STOCK, S_DATE, S_SEQNO, S_DOC_TYPE, S_DOC_NO, S_QTY_IN, S_QTY_OUT, S_COST, S_DATE_UPDATE, S_DATE_INSERT)
  VALUES ('S001', 'STK0000004', '{{SALES_DATE}}', 1, 'TFO', 'TFO-S001-0001', 0, 24.000, 1.14, '{{SALES_DATE}} 12:00:00', '{{SALES_DATE}} 12:00:00');
INSERT INTO STK_MOVEMENT (S_STORE, S_STOCK, S_DATE, S_SEQNO, S_DOC_TYPE, S_DOC_NO, S_QTY_IN, S_QTY_OUT, S_COST, S_DATE_UPDATE, S_DATE_INSERT)
  VALUES ('S002', 'STK0000004', '{{SALES_DATE}}', 1, 'TFI', 'TFI-S002-0001', 24.000, 0, 1.14, '{{SALES_DATE}} 15:00:00', '{{SALES_DATE}} 15:00:00');
INSERT INTO STK_MOVEMENT_MONTH (S_STORE, S_STOCK, S_YEAR, S_MONTH, S_OPEN_QTY, S_IN_QTY, S_OUT_QTY, S_CLOSE_QTY, S_CLOSE_COST, S_DATE_UPDATE, S_DATE_INSERT)
  VALUES ('S001', 'STK0000004', EXTRACT(YEAR FROM DATE '{{SALES_DATE}}'), EXTRACT(MONTH FROM DATE '{{SALES_DATE}}'), 60, 0, 24, 36, 1.14, '{{SALES_DATE}} 23:00:00', '{{SALES_DATE}} 23:00:00');
INSERT INTO TA_LOG (A_STORE, A_EMPLOYEE, A_DATETIME, A_TYPE, A_TERMINAL, A_SHIFT, A_DATE_UPDATE, A_DATE_INSERT)
  VALUES ('S001', 'E001', '{{SALES_DATE}} 07:58:12', 'I', 'T01', 'AM', '{{SALES_DATE}} 07:58:12', '{{SALES_DATE}} 07:58:12');
INSERT INTO TA_LOG (A_STORE, A_EMPLOYEE, A_DATETIME, A_TYPE, A_TERMINAL, A_SHIFT, A_DATE_UPDATE, A_DATE_INSERT)
  VALUES ('S001', 'E001', '{{SALES_DATE}} 16:02:40', 'O', 'T01', 'AM', '{{SALES_DATE}} 16:02:40', '{{SALES_DATE}} 16:02:40');
COMMIT;

-- Every table still empty gets generated rows, so that each export category has
-- something to send. Row 1 and rows 5 on are ordinary; row 2 holds texts at their
-- full length with "|", quotes and Windows-1252 letters, multi-line text blobs,
-- the most negative numbers and month-end dates; row 3 is NULL wherever the column
-- allows it; row 4 holds the largest numbers, empty texts and blobs and the last
-- second of the year. Documents of row 4, 8, ... are drafts ('D'), the others
-- posted ('P'); rows 5, 10, ... belong to store S002, the others to S001. Stock
-- and document tables get {{STOCK_ROWS}} / 20 rows more.
-- Columns are recognised by name: S_DOC_NO links a document's header to its
-- details, stock columns point at MAS_STOCK rows, and the date that selects a row
-- for sending stays on the business day and is never NULL, like the store and
-- status columns the exports filter on.
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE tbl VARCHAR(63);
  DECLARE doc VARCHAR(63);
  DECLARE has_rows INTEGER;
  DECLARE nrows INTEGER;
  DECLARE i INTEGER;
  DECLARE v INTEGER;
  DECLARE col VARCHAR(63);
  DECLARE ftype SMALLINT;
  DECLARE fsub SMALLINT;
  DECLARE flen INTEGER;
  DECLARE fprec SMALLINT;
  DECLARE fscale SMALLINT;
  DECLARE nullable SMALLINT;
  DECLARE is_key SMALLINT;
  DECLARE val VARCHAR(400);
  DECLARE txt VARCHAR(400);
  DECLARE maxnum VARCHAR(40);
  DECLARE cols VARCHAR(3000);
  DECLARE vals VARCHAR(6000);
  DECLARE day_text VARCHAR(10) = '{{SALES_DATE}}';
  DECLARE crlf VARCHAR(2);
  DECLARE awkward VARCHAR(100);
  DECLARE awkward_lines VARCHAR(400);
BEGIN
  crlf = ASCII_CHAR(13) || ASCII_CHAR(10);
  -- Starts with the characters that matter, so that short columns get them too.
  awkward = '|"''' || _WIN1252 x'E980FC' || ' Caf' || _WIN1252 x'E9' || ' "Quay" | it''s ' ||
            _WIN1252 x'80' || '5 ' || _WIN1252 x'FC' || 'ber ' || _WIN1252 x'D6' || 'l';
  awkward_lines = 'First line | with a bar' || crlf || 'Second "line", it''s ' || _WIN1252 x'E9' ||
                  _WIN1252 x'80' || _WIN1252 x'FC' || crlf || crlf || 'after an empty line' || ASCII_CHAR(10) ||
                  'after a lone LF' || ASCII_CHAR(13) || 'after a lone CR';
  FOR SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS
      WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1 INTO :tbl DO
  BEGIN
    EXECUTE STATEMENT 'SELECT COUNT(*) FROM (SELECT FIRST 1 1 AS X FROM ' || tbl || ')' INTO :has_rows;
    IF (has_rows = 0) THEN
    BEGIN
      doc = SUBSTRING(tbl FROM POSITION('_' IN tbl) + 1);
      IF (POSITION('_' IN doc) > 0) THEN
        doc = LEFT(doc, POSITION('_' IN doc) - 1);
      nrows = 5;
      IF (tbl STARTING WITH 'AR_' OR tbl STARTING WITH 'AP_' OR tbl STARTING WITH 'STK_' OR tbl STARTING WITH 'MAS_STOCK') THEN
        nrows = nrows + {{STOCK_ROWS}} / 20;
      i = 1;
      WHILE (i <= nrows) DO
      BEGIN
        v = IIF(i <= 4, i, 5);
        cols = NULL;
        vals = NULL;
        FOR SELECT TRIM(r.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, COALESCE(f.RDB$FIELD_SUB_TYPE, 0),
                   COALESCE(f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH), COALESCE(f.RDB$FIELD_PRECISION, 0),
                   -COALESCE(f.RDB$FIELD_SCALE, 0),
                   IIF(COALESCE(r.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) = 0, 1, 0),
                   IIF(EXISTS(SELECT 1 FROM RDB$RELATION_CONSTRAINTS c
                              JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME
                              WHERE c.RDB$RELATION_NAME = r.RDB$RELATION_NAME AND c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'
                                AND s.RDB$FIELD_NAME = r.RDB$FIELD_NAME), 1, 0)
            FROM RDB$RELATION_FIELDS r JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE
            WHERE r.RDB$RELATION_NAME = :tbl ORDER BY r.RDB$FIELD_POSITION
            INTO :col, :ftype, :fsub, :flen, :fprec, :fscale, :nullable, :is_key DO
        BEGIN
          txt = NULL;
          val = NULL;
          IF (col = 'S_DOC_NO') THEN
            -- Four digits at least; LPAD to a fixed 4 would cut 10000 to 1000, a duplicate key.
            txt = doc || '-G' || LPAD(CAST(i AS VARCHAR(10)), MAXVALUE(4, CHAR_LENGTH(CAST(i AS VARCHAR(10)))), '0');
          ELSE IF (col = 'S_DOC_STATUS') THEN
            txt = IIF(MOD(i, 4) = 0, 'D', 'P');
          ELSE IF (col IN ('S_STORE', 'M_STORE', 'A_STORE')) THEN
            txt = IIF(MOD(i, 5) = 0, 'S002', 'S001');
          ELSE IF (col IN ('S_STORE_TO', 'S_STORE_FROM')) THEN
            txt = 'S002';
          ELSE IF (col IN ('S_STOCK', 'M_STOCK')) THEN
            txt = 'STK' || LPAD(CAST(i AS VARCHAR(10)), 7, '0');
          ELSE IF (col IN ('T_DATE_UPDATE', 'M_DATE_UPDATE', 'S_DATE_UPDATE', 'A_DATETIME')) THEN
            txt = day_text || DECODE(v, 2, ' 00:00:00', 3, ' 12:00:00', 4, ' 23:59:59',
                                     ' 08:' || LPAD(CAST(MOD(i, 60) AS VARCHAR(2)), 2, '0') || ':00');
          ELSE IF (is_key = 1) THEN
          BEGIN
            IF (ftype IN (14, 37)) THEN
              txt = IIF(flen >= 7, 'G' || LPAD(CAST(i AS VARCHAR(10)), 6, '0'), RIGHT(LPAD(CAST(i AS VARCHAR(10)), 6, '0'), flen));
            ELSE IF (ftype = 12) THEN
              txt = CAST(DATEADD(1 - i DAY TO CAST(day_text AS DATE)) AS VARCHAR(20));
            ELSE IF (ftype = 35) THEN
              txt = CAST(DATEADD(1 - i DAY TO CAST(day_text AS TIMESTAMP)) AS VARCHAR(30));
            ELSE IF (col LIKE '%YEAR') THEN
              val = 2020 + i;
            ELSE IF (col LIKE '%MONTH') THEN
              val = MOD(i - 1, 12) + 1;
            ELSE
              val = i;
          END
          ELSE IF (v = 3 AND nullable = 1) THEN
            val = 'NULL';
          ELSE IF (ftype IN (14, 37)) THEN
            txt = DECODE(v, 2, RPAD(awkward, flen, '.'), 4, '', LEFT('Row ' || i || ' ' || col, flen));
          ELSE IF (ftype = 261 AND fsub = 1) THEN
            txt = DECODE(v, 2, awkward_lines, 4, '', 'Row ' || i || crlf || 'second line of ' || col);
          ELSE IF (ftype = 261) THEN
            val = DECODE(v, 2, 'X''00FF0D0A7C22270A''', 4, 'X''''', 'X''89504E470D0A1A0A''');
          ELSE IF (ftype IN (7, 8, 16) AND fscale > 0) THEN
          BEGIN
            IF (fprec = 0) THEN
              fprec = DECODE(ftype, 7, 4, 8, 9, 18);
            maxnum = RPAD('', fprec - fscale, '9') || '.' || RPAD('', fscale, '9');
            val = DECODE(v, 2, '-' || maxnum, 4, maxnum, i || '.' || RPAD('', fscale, '5'));
          END
          ELSE IF (ftype = 7) THEN
            val = DECODE(v, 2, '-32768', 4, '32767', i);
          ELSE IF (ftype = 8) THEN
            val = DECODE(v, 2, '-2147483648', 4, '2147483647', i * 10);
          ELSE IF (ftype = 16) THEN
            val = DECODE(v, 2, '-9223372036854775808', 4, '9223372036854775807', i * 100);
          ELSE IF (ftype IN (10, 27)) THEN
            val = DECODE(v, 2, '-987654321.125', 4, '1.2345678901234E17', i || '.25');
          ELSE IF (ftype = 12) THEN
            txt = DECODE(v, 2, '2024-02-29', 4, '2024-12-31', 5, '2024-01-31', day_text);
          ELSE IF (ftype = 13) THEN
            txt = DECODE(v, 2, '00:00:00', 4, '23:59:59', '08:30:00');
          ELSE IF (ftype = 35) THEN
            txt = DECODE(v, 2, '2024-02-29 00:00:00', 4, '2024-12-31 23:59:59', 5, '2024-01-31 12:30:00',
                         day_text || ' 09:15:00');
          ELSE
            val = 'NULL';
          IF (txt IS NOT NULL) THEN
            val = '''' || REPLACE(txt, '''', '''''') || '''';
          cols = IIF(cols IS NULL, '', cols || ', ') || col;
          vals = IIF(vals IS NULL, '', vals || ', ') || val;
        END
        EXECUTE STATEMENT 'INSERT INTO ' || tbl || ' (' || cols || ') VALUES (' || vals || ')';
        i = i + 1;
      END
    END
  END
END^
SET TERM ; ^
COMMIT;
